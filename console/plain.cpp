// Plain lines: frames of the screen model turned into lines of text.
#include "console/plain.h"

#include <algorithm>

namespace console {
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
  void window_note(const ScreenNote& n) override { window_note_ = n; }
  void read_with(const Reading& reading) override { reading_ = reading; }

  void aside(std::string_view line) override { asides_.push_back(said(text_of(line, options_.ascii))); }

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

  // A line as it is said: in the magazine's spoken forms, ended as a sentence, columns set apart
  // by `gap` blanks or more as sentences of their own.
  std::string said(std::string_view line, size_t gap = kRowGap) const {
    return plain::sentence(reading_.spoken ? reading_.spoken(line) : std::string(line), gap);
  }

  void add_said(std::vector<std::string>& lines, const std::vector<std::string>& more,
                size_t gap = kRowGap) const {
    for (const std::string& l : more) lines.push_back(said(l, gap));
  }

  // A page's rows keep two blanks inside a sentence (after a full stop, in a table's header); a
  // pop-up's short lines set their parts apart with two ("Enter: search  ESC: close").
  static constexpr size_t kRowGap = 3, kWindowGap = 2;

  // Whether `line` is a row the note says not to say.
  bool hidden(const std::string& line) const {
    return std::any_of(note_.hidden.begin(), note_.hidden.end(), [&](const std::string& h) {
      return trimmed(text_of(h, options_.ascii)) == trimmed(line);
    });
  }

  // A whole screen's lines: by its note where the magazine gave one, else as its rows show.
  std::vector<std::string> whole_screen(const Grid& now, bool with_keys) {
    std::vector<std::string> lines;
    if (!note_.known) {
      std::vector<std::string> rows = plain::screen_lines(now, options_.ascii, reading_);
      std::string keys = plain::keys_line(rows, reading_);
      bool listed = !rows.empty() && plain::keys_line({rows.back()}, reading_) == keys;
      add_said(lines, rows);
      if (with_keys && !keys.empty() && !listed) lines.push_back(keys);
      return lines;
    }
    for (const std::string& w : note_.words) lines.push_back(said(text_of(w, options_.ascii)));
    if (note_.rows) {
      const bool laid_out = !note_.layout.empty();
      std::vector<std::string> rows;
      for (std::string& line : laid_out ? plain::laid_out_lines(now, options_.ascii, reading_, note_.layout, note_.goes_on)
                                        : plain::screen_lines(now, options_.ascii, reading_))
        if (!hidden(line)) rows.push_back(std::move(line));
      while (!rows.empty() && rows.back().empty()) rows.pop_back();
      while (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
      add_said(lines, rows);
    }
    for (const ScreenNote::Entry& e : note_.entries)
      lines.push_back(said(text_of(e.key, options_.ascii) + ": " + text_of(e.word, options_.ascii)));
    if (with_keys) add_closing(lines);
    return lines;
  }

  // Keeps a whole screen heard, with its note, for when it is put back.
  void remember(const Grid& now) {
    std::erase_if(history_, [&](const Heard& h) { return same_text(h.cells, now); });
    history_.push_back({now, note_});
    if (history_.size() > kHistory) history_.erase(history_.begin());
  }

  // The keys that do something on the screen heard last.
  void add_closing(std::vector<std::string>& lines) const {
    if (!note_.keys.empty()) lines.push_back(said(text_of(note_.keys, options_.ascii)));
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
        std::string keys = plain::keys_line(plain::screen_lines(now, options_.ascii, reading_), reading_);
        if (!keys.empty()) lines.push_back(keys);
      }
    } else if (window_note_.known) {
      // A pop-up the magazine told of: its note, not its glyphs.
      for (const std::string& w : window_note_.words) lines.push_back(said(text_of(w, options_.ascii)));
      if (!window_note_.keys.empty()) lines.push_back(said(text_of(window_note_.keys, options_.ascii)));
    } else {
      echoed = echo(model, out);
      if (!echoed)
        add_said(lines, plain::sentences_over_lines(plain::changed_lines(heard_, now, options_.ascii, reading_)),
                 kWindowGap);
    }
    window_note_ = {};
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
  ScreenNote window_note_;     // and on the pop-up written since the last wait
  Reading reading_;            // how the magazine draws its screens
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
