// Plain lines: frames of the screen model turned into lines of text.
#include "console/plain.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "console/cp437.h"

namespace console {
namespace plain {
namespace {

// ASCII for the CP437 glyphs beyond ASCII that read as something: letters lose their accents,
// symbols become their usual spelling. Unlisted glyphs (pictograms, art) read as nothing.
struct Transliteration {
  uint8_t ch;
  const char* ascii;
};
constexpr Transliteration kAscii[] = {
    {0x07, "*"},   {0x09, "o"},    {0x0F, "*"},   {0x10, ">"},   {0x11, "<"},   {0x12, "|"},
    {0x13, "!!"},  {0x15, "S"},    {0x16, "-"},   {0x17, "|"},   {0x18, "^"},   {0x19, "v"},
    {0x1A, "->"},  {0x1B, "<-"},   {0x1D, "<->"}, {0x1E, "^"},   {0x1F, "v"},   {0x80, "C"},
    {0x81, "u"},   {0x82, "e"},    {0x83, "a"},   {0x84, "a"},   {0x85, "a"},   {0x86, "a"},
    {0x87, "c"},   {0x88, "e"},    {0x89, "e"},   {0x8A, "e"},   {0x8B, "i"},   {0x8C, "i"},
    {0x8D, "i"},   {0x8E, "A"},    {0x8F, "A"},   {0x90, "E"},   {0x91, "ae"},  {0x92, "AE"},
    {0x93, "o"},   {0x94, "o"},    {0x95, "o"},   {0x96, "u"},   {0x97, "u"},   {0x98, "y"},
    {0x99, "O"},   {0x9A, "U"},    {0x9B, "c"},   {0x9C, "L"},   {0x9D, "Y"},   {0x9E, "Pts"},
    {0x9F, "f"},   {0xA0, "a"},    {0xA1, "i"},   {0xA2, "o"},   {0xA3, "u"},   {0xA4, "n"},
    {0xA5, "N"},   {0xA6, "a"},    {0xA7, "o"},   {0xA8, "?"},   {0xA9, "-"},   {0xAA, "-"},
    {0xAB, "1/2"}, {0xAC, "1/4"},  {0xAD, "!"},   {0xAE, "<<"},  {0xAF, ">>"},  {0xE0, "a"},
    {0xE1, "ss"},  {0xE2, "G"},    {0xE3, "pi"},  {0xE4, "S"},   {0xE5, "s"},   {0xE6, "u"},
    {0xE7, "t"},   {0xE8, "F"},    {0xE9, "Th"},  {0xEA, "O"},   {0xEB, "d"},   {0xEC, "oo"},
    {0xED, "f"},   {0xEE, "e"},    {0xEF, "n"},   {0xF0, "="},   {0xF1, "+/-"}, {0xF2, ">="},
    {0xF3, "<="},  {0xF6, "/"},    {0xF7, "~"},   {0xF8, "o"},   {0xF9, "."},   {0xFA, "."},
    {0xFB, "v"},   {0xFC, "n"},    {0xFD, "2"},   {0xFE, "*"},
};

// The ASCII text of every byte, built once from the list above.
struct AsciiTable {
  std::array<std::string_view, 256> text{};
  AsciiTable() {
    static const std::array<char, 256> self = [] {
      std::array<char, 256> a{};
      for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i);
      return a;
    }();
    for (int b = 0x20; b < 0x7F; ++b) text[b] = std::string_view(&self[b], 1);
    for (const Transliteration& t : kAscii) text[t.ch] = t.ascii;
  }
};

const AsciiTable& ascii_table() {
  static const AsciiTable table;
  return table;
}

bool is_blank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// A glyph that reads as part of a word: not blank, not art, and with some text of its own.
bool is_word(const Grid& cells, int row, int col, bool ascii) {
  uint8_t ch = cells[(row - 1) * kCols + (col - 1)].ch;
  return !is_blank(ch) && !is_art(ch) && !glyph_text(ch, ascii).empty();
}

bool is_dim(const Cell& c) { return (c.attr & 0x0F) == 0x08; }

// Glyphs that, repeated across a row on their own, draw a rule: "=====", "-----", "·····".
constexpr std::string_view kRuleGlyphs = "-=_*.~+#:\xF7\xF9\xFA\xFE";
constexpr int kMinRule = 5;

// True when columns `first` to `last` of `row` hold nothing but one rule glyph (at least
// kMinRule of it), blanks and art: a rule, which reads as nothing. Leaders inside a line of text
// ("Editor ...... Della Harmon") stay: they line up a table for the eye.
bool is_rule(const Grid& cells, int row, int first, int last) {
  uint8_t glyph = 0;
  int count = 0;
  for (int col = first; col <= last; ++col) {
    uint8_t ch = cells[(row - 1) * kCols + (col - 1)].ch;
    if (is_blank(ch) || is_art(ch)) continue;
    if (kRuleGlyphs.find(static_cast<char>(ch)) == std::string_view::npos) return false;
    if (glyph != 0 && ch != glyph) return false;
    glyph = ch;
    ++count;
  }
  return count >= kMinRule;
}

// The length of the marker "<X>" (1 to 3 capitals or digits in angle brackets) at the front of
// `s`, or 0.
size_t marker_length(std::string_view s) {
  if (s.empty() || s[0] != '<') return 0;
  size_t n = 1;
  while (n < s.size() && n <= 3 && (std::isupper(static_cast<unsigned char>(s[n])) ||
                                    std::isdigit(static_cast<unsigned char>(s[n]))))
    ++n;
  return (n > 1 && n < s.size() && s[n] == '>') ? n + 1 : 0;
}

// True when a menu letter "<X>" starts at column `col` of `line`.
bool marker_at(const Cell* line, int col) {
  char marker[5] = {};
  for (int i = 0; i < 5 && col - 1 + i < kCols; ++i)
    marker[i] = static_cast<char>(line[col - 1 + i].ch);
  return marker_length(std::string_view(marker, sizeof marker)) > 0;
}

// True when a dark grey menu entry starts at column `col` of `row`: the magazine greys the
// entries of the menus below the one in use, and they cannot be chosen.
bool dim_entry_at(const Grid& cells, int row, int col) {
  const Cell* line = &cells[(row - 1) * kCols];
  if (!is_dim(line[col - 1])) return false;
  char marker[5] = {};
  for (int i = 0; i < 5 && col - 1 + i < kCols; ++i) {
    const Cell& c = line[col - 1 + i];
    if (!is_dim(c)) break;
    marker[i] = static_cast<char>(c.ch);
  }
  return marker_length(std::string_view(marker, sizeof marker)) > 0;
}

void trim_right(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

void trim_left(std::string& s) { s.erase(0, s.find_first_not_of(' ')); }

// The text after the last line break of `s`.
std::string_view current_line(std::string_view s) {
  size_t nl = s.rfind('\n');
  return nl == std::string_view::npos ? s : s.substr(nl + 1);
}

}  // namespace

bool is_art(uint8_t ch) { return ch >= 0xB0 && ch <= 0xDF; }

std::string_view glyph_text(uint8_t ch, bool ascii) {
  if (is_blank(ch)) return " ";
  return ascii ? ascii_table().text[ch] : cp437_utf8(ch);
}

RowText row_text(const Grid& cells, int row, int first, int last, bool ascii) {
  RowText out;
  if (is_rule(cells, row, first, last)) {
    out.left_out = true;
    return out;
  }
  const Cell* line = &cells[(row - 1) * kCols];
  const bool framed = std::any_of(line + first - 1, line + last, [](const Cell& c) {
    return is_art(c.ch);
  });
  bool gap = false;  // something was left out since the last glyph written
  for (int col = first; col <= last; ++col) {
    const Cell& c = line[col - 1];
    if (framed && c.ch == '<' && (gap || (col > 1 && is_blank(line[col - 2].ch))) &&
        marker_at(line, col) && !markers(current_line(out.text)).empty()) {
      // Another menu entry beside the first, in a box of its own: a line of its own.
      trim_right(out.text);
      out.text += '\n';
      gap = false;
    }
    if (dim_entry_at(cells, row, col)) {
      while (col + 1 <= last && is_dim(cells[(row - 1) * kCols + col])) ++col;
      gap = out.left_out = true;
      continue;
    }
    std::string_view text = glyph_text(c.ch, ascii);
    if (is_art(c.ch) || text.empty()) {
      gap = out.left_out = true;
      continue;
    }
    bool line_start = out.text.empty() || out.text.back() == '\n';
    if (gap && text == " " && (line_start || out.text.back() == ' ')) continue;
    if (gap && !line_start && out.text.back() != ' ' && text != " ") out.text += ' ';
    gap = false;
    out.text += text;
  }
  trim_right(out.text);
  if (out.left_out || !markers(out.text).empty()) trim_left(out.text);
  return out;
}

namespace {

// Adds the lines of a row's text (entries split at '\n') to `lines`, each trimmed on the right
// and, but for the first (`keep_indent`), on the left.
void add_lines(std::string_view text, bool keep_indent, std::vector<std::string>& lines) {
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string piece(text.substr(start, end - start));
    trim_right(piece);
    if (!keep_indent || start > 0) trim_left(piece);
    if (!piece.empty()) lines.push_back(join_spaced_letters(piece));
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> screen_lines(const Grid& cells, bool ascii) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kRows; ++row) {
    RowText r = row_text(cells, row, 1, kCols, ascii);
    if (!r.text.empty()) {
      add_lines(r.text, true, lines);
    } else if (!r.left_out && !lines.empty() && !lines.back().empty()) {
      lines.emplace_back();  // the first of a run of blank rows
    }
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> changed_lines(const Grid& before, const Grid& now, bool ascii) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kRows; ++row) {
    int first = 0, last = 0;
    for (int col = 1; col <= kCols; ++col) {
      size_t i = static_cast<size_t>((row - 1) * kCols + (col - 1));
      if (before[i].ch == now[i].ch) continue;
      if (first == 0) first = col;
      last = col;
    }
    if (first == 0) continue;
    // A change that begins or ends inside a word reads the whole word.
    while (first > 1 && is_word(now, row, first, ascii) && is_word(now, row, first - 1, ascii))
      --first;
    while (last < kCols && is_word(now, row, last, ascii) && is_word(now, row, last + 1, ascii))
      ++last;
    add_lines(row_text(now, row, first, last, ascii).text, false, lines);
  }
  return lines;
}

std::string join_spaced_letters(std::string_view s) {
  // A letter or digit standing alone between blanks.
  auto single = [s](size_t p) {
    return p < s.size() && std::isalnum(static_cast<unsigned char>(s[p])) &&
           (p == 0 || s[p - 1] == ' ') && (p + 1 >= s.size() || s[p + 1] == ' ');
  };
  constexpr size_t kWordGap = 4;  // the widest gap between two letter-spaced words
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (single(i)) {
      std::vector<size_t> letters{i};
      int joins = 0;  // single blanks inside a word
      for (;;) {
        size_t next = letters.back() + 1;
        while (next < s.size() && s[next] == ' ') ++next;
        size_t gap = next - letters.back() - 1;
        if (gap < 1 || gap > kWordGap || !single(next)) break;
        joins += gap == 1;
        letters.push_back(next);
      }
      if (joins >= 2) {
        for (size_t k = 0; k < letters.size(); ++k) {
          if (k > 0 && letters[k] - letters[k - 1] > 2) out += ' ';
          out += s[letters[k]];
        }
        i = letters.back() + 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

std::vector<std::string> markers(std::string_view text) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = marker_length(text.substr(i));
    if (n == 0) continue;
    keys.emplace_back(text.substr(i + 1, n - 2));
    i += n - 1;
  }
  return keys;
}

std::string keys_line(const std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  for (const std::string& line : lines)
    for (std::string& k : markers(line))
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(std::move(k));
  if (keys.empty()) return {};
  std::string out = "Keys:";
  for (const std::string& k : keys) out += " " + k;
  return out;
}


}  // namespace plain

namespace {

// True when two frames read the same (colours aside).
bool same_text(const Grid& a, const Grid& b) {
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](const Cell& x, const Cell& y) { return x.ch == y.ch; });
}

// CP437 text (a note's) as the reader gets it.
std::string text_of(std::string_view cp437, bool ascii) {
  std::string out;
  for (char c : cp437) out += plain::glyph_text(static_cast<uint8_t>(c), ascii);
  return out;
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// What a screen that waits for any key ends with.
constexpr const char* kAnyKey = "Any key goes on.";

class PlainOutput : public Output {
 public:
  PlainOutput(Writer write, PlainOptions options)
      : write_(std::move(write)), options_(options), eol_(options.crlf ? "\r\n" : "\n") {}

  // The model holds the screen and counts its clears; the bytes tell nothing more.
  void stream(std::string_view) override {}

  void windows_changed(const ScreenModel&) override {}

  void present(const ScreenModel& model) override {
    std::string out = say(model, true);
    out += bells_;
    bells_.clear();
    if (!out.empty()) write_(out);
  }

  // The bell rings with the next lines, in the same write.
  void bell() override { bells_ += '\a'; }

  // The screen under a pop-up given back reads as the pop-up's end. Another screen put back (a
  // menu after a page the search opened) is a new screen to the reader, with the note it had;
  // one heard before with a pop-up on it (the search's list of hits) reads as that pop-up.
  void screen_restored(const ScreenModel& model) override {
    const Grid& now = model.cells();
    if (same_text(now, base_)) return;
    const Rect w = model.window();
    auto outside_window_same = [&](const Grid& heard) {
      for (size_t i = 0; i < now.size(); ++i) {
        int row = static_cast<int>(i) / kCols + 1, col = static_cast<int>(i) % kCols + 1;
        bool inside = row >= w.top && row <= w.bottom && col >= w.left && col <= w.right;
        if (!inside && now[i].ch != heard[i].ch) return false;
      }
      return true;
    };
    for (auto h = history_.rbegin(); h != history_.rend(); ++h) {
      if (same_text(now, h->cells)) break;  // a whole screen heard before: said again in full
      if (w != Rect{} && outside_window_same(h->cells)) {
        base_ = heard_ = h->cells;  // the pop-up is what changed on it
        note_ = h->note;
        clears_heard_ = model.clears();
        return;
      }
    }
    cleared_ = true;
    for (const Heard& h : history_)
      if (same_text(now, h.cells)) note_ = h.note;
  }

  // Another program wrote over the lines (a file transfer): the screen is said again in full.
  void forget() override { cleared_ = true; }

  // The next screen's note: it is said with that screen.
  bool takes_notes() const override { return true; }
  void note(const ScreenNote& n) override { note_ = n; }

  void aside(std::string_view line) override { asides_.push_back(text_of(line, options_.ascii)); }

  // A screen never heard, and the echo line ended; the key source gives the terminal back.
  // Changes on a screen already heard (the scroll of a last line feed) are not worth repeating.
  void finish(const ScreenModel& model) override {
    std::string out = is_new(model) || !asides_.empty() ? say(model, false) : std::string();
    if (line_open_) out += eol_;
    line_open_ = false;
    if (!farewell_.empty()) out += (wrote_ ? eol_ : "") + text_of(farewell_, options_.ascii) + eol_;
    out += bells_;
    bells_.clear();
    if (!out.empty()) write_(out);
  }

  void farewell(std::string_view line) override { farewell_ = line; }

 private:
  // The screen was cleared (or put back, or written over) since the last wait.
  bool is_new(const ScreenModel& model) const { return cleared_ || model.clears() != clears_heard_; }

  // A whole screen's lines: by its note where the magazine gave one, else as its rows show.
  std::vector<std::string> whole_screen(const Grid& now, bool with_keys) {
    if (!note_.known) {
      std::vector<std::string> lines = plain::screen_lines(now, options_.ascii);
      std::string keys = plain::keys_line(lines);
      bool listed = !lines.empty() && plain::keys_line({lines.back()}) == keys;
      if (with_keys && !keys.empty() && !listed) lines.push_back(keys);
      return lines;
    }
    std::vector<std::string> lines;
    for (const std::string& w : note_.words) lines.push_back(text_of(w, options_.ascii));
    if (note_.rows) {
      std::string hidden = trimmed(text_of(note_.hidden, options_.ascii));
      for (std::string& line : plain::screen_lines(now, options_.ascii))
        if (hidden.empty() || trimmed(line) != hidden) lines.push_back(std::move(line));
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
    }
    for (const ScreenNote::Entry& e : note_.entries)
      lines.push_back(text_of(e.key, options_.ascii) + "  " + text_of(e.word, options_.ascii));
    if (with_keys) add_closing(lines);
    return lines;
  }

  // Keeps a whole screen heard, with its note, for when it is put back.
  void remember(const Grid& now) {
    std::erase_if(history_, [&](const Heard& h) { return same_text(h.cells, now); });
    history_.push_back({now, note_});
    if (history_.size() > kHistory) history_.erase(history_.begin());
  }

  // The keys that do something on the screen heard last, or that any key goes on.
  void add_closing(std::vector<std::string>& lines) const {
    if (!note_.keys.empty()) lines.push_back(text_of(note_.keys, options_.ascii));
    if (note_.any_key) lines.emplace_back(kAnyKey);
  }

  // The text for `model` at a wait for a key; `with_keys` lets a whole screen end with its keys.
  std::string say(const ScreenModel& model, bool with_keys) {
    const Grid& now = model.cells();
    std::string out;
    std::vector<std::string> lines;
    bool echoed = false;
    if (is_new(model)) {
      lines = whole_screen(now, with_keys);
      base_ = now;
      remember(now);
    } else if (same_text(now, base_) && !same_text(now, heard_)) {
      // A pop-up gave the screen back: only its keys again.
      if (with_keys && note_.known) {
        add_closing(lines);
      } else if (with_keys) {
        std::string keys = plain::keys_line(plain::screen_lines(now, options_.ascii));
        if (!keys.empty()) lines.push_back(keys);
      }
    } else {
      echoed = echo(model, out);
      if (!echoed) lines = plain::changed_lines(heard_, now, options_.ascii);
    }
    if (!asides_.empty()) {
      std::vector<std::string> said = std::move(asides_);
      asides_.clear();
      if (!lines.empty()) said.emplace_back();  // an empty line between the aside and the screen
      lines.insert(lines.begin(), said.begin(), said.end());
    }
    if (!lines.empty()) {
      if (line_open_) out += eol_;
      line_open_ = false;
      if (wrote_) out += eol_;  // an empty line between one screen or pop-up and the next
      for (const std::string& line : lines) out += line + eol_;
      wrote_ = true;
    }
    if (!echoed) {
      field_row_ = model.cursor_row();
      field_col_ = model.cursor_col();
      field_.clear();
    }
    cleared_ = false;
    clears_heard_ = model.clears();
    heard_ = now;
    heard_col_ = model.cursor_col();
    return out;
  }

  // Keys typed into a field: all the change is on the row the cursor waited on, from where it
  // waited, and the cursor is still on that row. The field's text up to the cursor is echoed as
  // a terminal in line mode would, appending what was added and backspacing over what went.
  bool echo(const ScreenModel& model, std::string& out) {
    if (model.cursor_row() != field_row_ || model.cursor_col() < field_col_) return false;
    const Grid& now = model.cells();
    bool changed = false;
    for (size_t i = 0; i < now.size(); ++i) {
      if (now[i].ch == heard_[i].ch) continue;
      int row = static_cast<int>(i) / kCols + 1, col = static_cast<int>(i) % kCols + 1;
      if (row != field_row_ || col < field_col_) return false;
      changed = true;
    }
    if (!changed && model.cursor_col() == heard_col_) return false;
    std::vector<std::string> typed;
    for (int col = field_col_; col < model.cursor_col(); ++col) {
      std::string_view text = plain::glyph_text(model.cell(field_row_, col).ch, options_.ascii);
      typed.emplace_back(text.empty() ? "?" : text);
    }
    size_t same = 0;
    while (same < typed.size() && same < field_.size() && typed[same] == field_[same]) ++same;
    for (size_t i = same; i < field_.size(); ++i) out += "\b \b";
    for (size_t i = same; i < typed.size(); ++i) out += typed[i];
    if (!out.empty()) line_open_ = wrote_ = true;
    field_ = std::move(typed);
    return true;
  }

  Writer write_;
  PlainOptions options_;
  std::string eol_;
  bool cleared_ = true;     // the screen is new since the last wait (it starts out new)
  unsigned clears_heard_ = 0;  // the model's count of clears at the last wait
  ScreenNote note_;            // the magazine's note on the screen shown last
  struct Heard {
    Grid cells;
    ScreenNote note;
  };
  static constexpr size_t kHistory = 4;  // menu, page, the page the search opened, and one more
  std::vector<Heard> history_;           // the last whole screens heard, the newest last
  std::vector<std::string> asides_;  // lines to say before the next
  bool wrote_ = false;      // anything was written yet
  bool line_open_ = false;  // the echo line has no end yet
  Grid heard_{};            // the frame as the reader last got it
  Grid base_{};             // the last whole screen
  int heard_col_ = 0;
  int field_row_ = 0, field_col_ = 0;  // where the cursor waited: a field's start
  std::vector<std::string> field_;     // the glyphs echoed from there
  std::string bells_;
  std::string farewell_;  // the line the program ends with
};

}  // namespace

std::unique_ptr<Output> make_plain_output(Writer write, PlainOptions options) {
  return std::make_unique<PlainOutput>(std::move(write), options);
}

}  // namespace console
