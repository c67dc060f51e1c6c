// Plain lines: the text of the screen model's cells, as lines and sentences.
#include <algorithm>
#include <array>
#include <cctype>

#include "console/cp437.h"
#include "console/plain.h"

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

// True when a key marker of the reading starts at column `col` of `line`.
bool marker_at(const Cell* line, int col, const Reading& reading) {
  if (!reading.marker) return false;
  char marker[8] = {};
  for (int i = 0; i < 8 && col - 1 + i < kCols; ++i) marker[i] = static_cast<char>(line[col - 1 + i].ch);
  return reading.marker(std::string_view(marker, sizeof marker)) > 0;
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

RowText row_text(const Grid& cells, int row, int first, int last, bool ascii, const Reading& reading) {
  RowText out;
  if (reading.rule && reading.rule(cells, row, first, last)) {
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
    if (framed && (gap || (col > 1 && is_blank(line[col - 2].ch))) && marker_at(line, col, reading) &&
        !markers(current_line(out.text), reading).empty()) {
      // Another entry beside the first, in a box of its own: a line of its own.
      trim_right(out.text);
      out.text += '\n';
      gap = false;
    }
    if (int unsaid = reading.unsaid ? reading.unsaid(cells, row, col) : 0; unsaid > 0) {
      col += unsaid - 1;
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
  if (out.left_out || !markers(out.text, reading).empty()) trim_left(out.text);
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

// True when the text of `row` is set in the middle of the screen or to its right: its left
// margin at least eight blanks and not much narrower than its right one (centring by hand is
// off by a few).
bool set_apart(const Grid& cells, int row) {
  const Cell* line = &cells[(row - 1) * kCols];
  int first = 0, last = 0;
  for (int col = 1; col <= kCols; ++col) {
    if (is_blank(line[col - 1].ch)) continue;
    if (first == 0) first = col;
    last = col;
  }
  const int left = first - 1, right = kCols - last;
  return first > 0 && left >= 8 && left + 4 >= right;
}

}  // namespace

std::vector<std::string> screen_lines(const Grid& cells, bool ascii, const Reading& reading) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kRows; ++row) {
    RowText r = row_text(cells, row, 1, kCols, ascii, reading);
    if (!r.text.empty()) {
      add_lines(r.text, !set_apart(cells, row), lines);
    } else if (!r.left_out && !lines.empty() && !lines.back().empty()) {
      lines.emplace_back();  // the first of a run of blank rows
    }
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> changed_lines(const Grid& before, const Grid& now, bool ascii,
                                       const Reading& reading) {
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
    add_lines(row_text(now, row, first, last, ascii, reading).text, false, lines);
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

std::vector<std::string> markers(std::string_view text, const Reading& reading) {
  std::vector<std::string> keys;
  if (!reading.marker) return keys;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = reading.marker(text.substr(i));
    if (n == 0) continue;
    keys.emplace_back(text.substr(i + 1, n - 2));
    i += n - 1;
  }
  return keys;
}

std::string keys_line(const std::vector<std::string>& lines, const Reading& reading) {
  std::vector<std::string> keys;
  for (const std::string& line : lines)
    for (std::string& k : markers(line, reading))
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(std::move(k));
  if (keys.empty()) return {};
  std::string out = "Keys:";
  for (size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : " ") + keys[i];
  return out + ".";
}

namespace {

// Whether `line` ends a sentence, a clause or a line of verse.
bool has_end(std::string_view line) {
  return !line.empty() && std::string_view(".!?:;,\"')").find(line.back()) != std::string_view::npos;
}

// Whether `line` ends its sentence.
bool has_stop(std::string_view line) {
  const size_t at = line.find_last_not_of("\"')");
  return at != std::string_view::npos && std::string_view(".!?").find(line[at]) != std::string_view::npos;
}

// Whether `text` begins in a small letter.
bool starts_small(std::string_view text) {
  const size_t at = text.find_first_not_of(' ');
  return at != std::string_view::npos && std::islower(static_cast<unsigned char>(text[at]));
}

}  // namespace

std::vector<std::string> laid_out_lines(const Grid& cells, bool ascii, const Reading& reading,
                                        std::string_view marks, bool goes_on) {
  std::vector<std::string> lines;
  bool paragraph = false;         // the last line is a paragraph that may go on
  size_t last_paragraph = SIZE_MAX;  // the last paragraph's line, and the last line said
  size_t last_line = SIZE_MAX;
  char last_mark = ' ';
  // Where the marks end: the page's last paragraph, the last said, goes on overleaf.
  auto overleaf = [&] {
    if (goes_on && last_paragraph == last_line && last_line < lines.size() && !has_stop(lines[last_line]))
      lines[last_line] += "...";
  };
  for (int row = 1; row <= kRows; ++row) {
    const bool marked = static_cast<size_t>(row) <= marks.size();
    const char mark = marked ? marks[static_cast<size_t>(row) - 1] : '?';
    if (row == static_cast<int>(marks.size()) + 1) overleaf();
    std::string text = row_text(cells, row, 1, kCols, ascii, reading).text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    text = join_spaced_letters(text);
    if (mark == 'R') continue;
    if (mark == '+' && !lines.empty()) {
      // The screen's wrap of the row above: the same line, broken inside a word or at a blank.
      if (row > 1 && is_blank(cells[static_cast<size_t>((row - 1) * kCols - 1)].ch)) lines.back() += ' ';
      trim_left(text);
      lines.back() += text;
      continue;
    }
    if (text.find_first_not_of(' ') == std::string::npos) {
      if (mark == '+') continue;
      paragraph = false;
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      continue;
    }
    const bool keeps_indent = (mark == 'F' || mark == '?') && !set_apart(cells, row);
    if (!keeps_indent) trim_left(text);
    if (mark == 'p' && paragraph) {
      lines.back() += ' ' + text;
      continue;
    }
    if (mark == 'L' && last_mark == 'L' && !lines.empty() && !has_end(lines.back()) && starts_small(text))
      lines.back() += ',';
    lines.push_back(std::move(text));
    paragraph = mark == 'P' || mark == 'p';
    last_line = lines.size() - 1;
    if (paragraph) last_paragraph = last_line;
    last_mark = mark;
  }
  if (marks.size() >= static_cast<size_t>(kRows)) overleaf();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> sentences_over_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool open = false;
  for (const std::string& line : lines) {
    const size_t start = line.find_first_not_of(' ');
    if (open && start != std::string::npos &&
        (std::islower(static_cast<unsigned char>(line[start])) || out.back().ends_with(" and") ||
         out.back().ends_with(" or"))) {
      out.back() += ' ';
      out.back() += line.substr(start);
    } else {
      out.push_back(line);
    }
    open = !line.empty() && std::string_view(".!?:;,").find(line.back()) == std::string_view::npos;
  }
  return out;
}

namespace {

// Ends the text so far as a sentence: a full stop unless its last word ends in one already
// (inside closing quotes or brackets too), in a colon or in a comma (a line of verse, where a
// speech engine pauses as it should).
void end_sentence(std::string& out) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.empty()) return;
  size_t at = out.find_last_not_of("\"')]");
  if (at != std::string::npos && std::string_view(".!?:;,").find(out[at]) != std::string_view::npos) return;
  out += '.';
}

}  // namespace

std::string sentence(std::string_view line, size_t gap) {
  std::string out;
  size_t blanks = 0;
  bool words = false;
  for (char c : line) {
    if (c == ' ') {
      ++blanks;
      continue;
    }
    if (words && blanks >= gap) {
      // Words set apart by a wide gap are columns: one sentence each.
      end_sentence(out);
      out += ' ';
    } else {
      out.append(blanks, ' ');  // indentation and the blanks between words stay
    }
    blanks = 0;
    words = true;
    out += c;
  }
  if (words) end_sentence(out);
  return out;
}

}  // namespace plain

}  // namespace console
