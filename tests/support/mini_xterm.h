// A small xterm, enough to read what the host terminal path sends back into cells: CSI cursor
// moves, SGR in 16, 256 and 24-bit colour or without colour, ED, EL and ECH with the pen's
// background (as xterm erases), CR, LF (which keeps the column, as with no CR added), BS, BEL
// and UTF-8 glyphs. Anything else fails the test that sent it.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/dos.h"
#include "console/render.h"
#include "console/screen_model.h"

namespace support {

inline constexpr int kErased = -3;  // the foreground of a cell an erase blanked

struct TermCell {
  char32_t glyph = U' ';
  int fg = -1, bg = -1;  // -1: the terminal's own colour
  bool blink = false, bold = false, reverse = false, faint = false;
};

class MiniXterm {
 public:
  MiniXterm(int cols, int rows)
      : cols_(cols), rows_(rows), cells_(static_cast<size_t>(cols * rows)) {}

  void feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      auto b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B && i + 2 < bytes.size() && bytes[i + 1] == '(') {
        // SCS: G0 is the DEC special graphics set (0) or ASCII (B).
        ASSERT_TRUE(bytes[i + 2] == '0' || bytes[i + 2] == 'B') << "an unknown set";
        graphics_ = bytes[i + 2] == '0';
        i += 3;
      } else if (b == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI and SCS sequences are expected";
        size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
        ASSERT_LT(j, bytes.size());
        csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
      } else if (b == 7) {
        ++bells;
        ++i;
      } else if (b == '\r') {
        col_ = 1;
        wrap_ = false;
        ++i;
      } else if (b == '\n') {
        ASSERT_LT(row_, rows_) << "a line feed that scrolls";
        ++row_;
        wrap_ = false;
        ++i;
      } else if (b == '\b') {
        if (wrap_) ADD_FAILURE() << "a backspace at the margin";
        col_ = std::max(1, col_ - 1);
        ++i;
      } else {
        bool complete = true;
        auto ch = console::utf8_decode(bytes.substr(i), &complete);
        ASSERT_TRUE(ch.has_value()) << "bad UTF-8 at " << i;
        ASSERT_GE(ch->cp, 0x20u) << "control byte sent raw";
        glyph(graphics_ && ch->cp >= 0x60 && ch->cp <= 0x7E ? kDecGraphics[ch->cp - 0x60] : ch->cp);
        i += ch->length;
      }
    }
  }

  const TermCell& at(int row, int col) const {
    return cells_[static_cast<size_t>((row - 1) * cols_ + (col - 1))];
  }
  int row() const { return row_; }
  int col() const { return col_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool graphics() const { return graphics_; }
  bool cursor_visible = true;
  int bells = 0;
  bool any_colour = false;  // a colour was ever set

 private:
  // What the DEC special graphics set draws for 0x60-0x7E.
  static constexpr char32_t kDecGraphics[] = {
      U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘', U'┐', U'┌', U'└', U'┼', U'⎺',
      U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬', U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};

  static std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    int n = 0;
    bool any = false;
    for (char c : params) {
      if (c == ';') {
        out.push_back(any ? n : 0);
        n = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        n = n * 10 + (c - '0');
        any = true;
      }
    }
    out.push_back(any ? n : 0);
    return out;
  }

  static int palette_index(int r, int g, int b) {
    uint32_t rgb = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                   static_cast<uint32_t>(b);
    for (int i = 0; i < 16; ++i)
      if (console::render::kCgaPalette[i] == rgb) return i;
    ADD_FAILURE() << "colour not in the palette: " << rgb;
    return -2;
  }

  static int index_256(int n) {
    for (int i = 0; i < 16; ++i)
      if (console::render::kCga256[i] == n) return i;
    ADD_FAILURE() << "256-colour index not a CGA colour: " << n;
    return -2;
  }

  TermCell erased() const {
    TermCell c;
    c.fg = kErased;
    c.bg = bg_;
    return c;
  }

  void erase(int from, int to) {
    wrap_ = false;
    for (int c = from; c <= std::min(to, cols_); ++c)
      cells_[static_cast<size_t>((row_ - 1) * cols_ + (c - 1))] = erased();
  }

  void csi(std::string_view params, char final_byte) {
    if (!params.empty() && params[0] == '?') {
      ASSERT_TRUE(params == "?25" && (final_byte == 'l' || final_byte == 'h'));
      cursor_visible = final_byte == 'h';
      return;
    }
    std::vector<int> p = numbers(params);
    int n = std::max(1, p[0]);
    switch (final_byte) {
      case 'H':
        row_ = std::clamp(std::max(1, p[0]), 1, rows_);
        col_ = std::clamp(p.size() > 1 ? std::max(1, p[1]) : 1, 1, cols_);
        wrap_ = false;
        break;
      case 'A': row_ = std::max(1, row_ - n); wrap_ = false; break;
      case 'B': row_ = std::min(rows_, row_ + n); wrap_ = false; break;
      case 'C': col_ = std::min(cols_, col_ + n); wrap_ = false; break;
      case 'D': col_ = std::max(1, col_ - n); wrap_ = false; break;
      case 'J':
        if (p[0] == 1) {  // from the top left to the cursor, the cursor's cell included
          for (int r = 1; r <= row_; ++r)
            for (int c = 1; c <= (r == row_ ? col_ : cols_); ++c)
              cells_[static_cast<size_t>((r - 1) * cols_ + (c - 1))] = erased();
          wrap_ = false;
          break;
        }
        ASSERT_EQ(p[0], 2);
        for (TermCell& c : cells_) c = TermCell{U' ', -1, bg_};
        break;
      case 'K':
        ASSERT_EQ(p[0], 0) << "only EL to the end of the line";
        erase(col_, cols_);
        break;
      case 'X': erase(col_, col_ + n - 1); break;
      case 'm': sgr(p); break;
      default:
        ADD_FAILURE() << "unexpected sequence final " << final_byte;
    }
  }

  void sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      int v = p[i];
      if (v == 0) {
        fg_ = bg_ = -1;
        blink_ = bold_ = reverse_ = faint_ = false;
      } else if (v == 1) bold_ = true;
      else if (v == 2) faint_ = true;
      else if (v == 22) bold_ = faint_ = false;
      else if (v == 7) reverse_ = true;
      else if (v == 27) reverse_ = false;
      else if (v == 5) blink_ = true;
      else if (v == 25) blink_ = false;
      else if (v >= 30 && v <= 37) fg_ = console::dos::kAnsiColour[v - 30];
      else if (v >= 90 && v <= 97) fg_ = console::dos::kAnsiColour[v - 90] | 8;
      else if (v >= 40 && v <= 47) bg_ = console::dos::kAnsiColour[v - 40];
      else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        (v == 38 ? fg_ : bg_) = palette_index(p[i + 2], p[i + 3], p[i + 4]);
        i += 4;
      } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? fg_ : bg_) = index_256(p[i + 2]);
        i += 2;
      } else {
        ADD_FAILURE() << "unexpected SGR " << v;
      }
      if (fg_ >= 0 || bg_ >= 0) any_colour = true;
    }
  }

  void glyph(char32_t cp) {
    if (wrap_) {
      col_ = 1;
      if (row_ < rows_) ++row_;
      wrap_ = false;
    }
    cells_[static_cast<size_t>((row_ - 1) * cols_ + (col_ - 1))] =
        TermCell{cp, fg_, bg_, blink_, bold_, reverse_, faint_};
    if (col_ == cols_) {
      wrap_ = true;
    } else {
      ++col_;
    }
  }

  int cols_, rows_;
  std::vector<TermCell> cells_;
  int row_ = 1, col_ = 1;
  bool wrap_ = false;
  bool graphics_ = false;  // G0 is the DEC special graphics set
  int fg_ = -1, bg_ = -1;
  bool blink_ = false, bold_ = false, reverse_ = false, faint_ = false;
};

// Where a cell is shown: the model placed at (top, left), less row `left_out` (0: none).
struct Placement {
  int top = 0, left = 0;
  int left_out = 0;
};

// Where the terminal differs from the model as placed; empty when it shows it. A blank (space or
// NUL) shows only its background, whatever its foreground; with `mono` no colour may show at all,
// a bright foreground must be bold (dark grey faint) and a coloured background reverse (a full
// block: a black one).
inline bool weight_shows(const TermCell& got, uint8_t attr) {
  const int fg = attr & 15;
  return got.bold == (fg > 8) && got.faint == (fg == 8);
}

inline std::string differences(const MiniXterm& t, const console::ScreenModel& m,
                               Placement at = {}, bool mono = false) {
  std::string out;
  for (int r = 1; r <= console::kRows; ++r) {
    if (r == at.left_out) continue;
    const int shown = at.left_out && r > at.left_out ? r - 1 : r;
    for (int c = 1; c <= console::kCols; ++c) {
      const console::Cell& want = m.cell(r, c);
      const TermCell& got = t.at(at.top + shown, at.left + c);
      const bool blank = want.ch == ' ' || want.ch == 0;
      int bg = (want.attr >> 4) & 7;
      // Without colour a full block is reversed only when it is black.
      if (mono && want.ch == 0xDB) bg = (want.attr & 15) == 0 ? 1 : 0;
      bool same;
      if (mono) {
        same = got.fg < 0 && got.bg < 0 && got.reverse == (bg != 0) &&
               (blank ? got.glyph == U' ' && (bg == 0 || weight_shows(got, want.attr))
                      : got.glyph == console::cp437_to_unicode(want.ch) &&
                            weight_shows(got, want.attr) &&
                            got.blink == ((want.attr & 0x80) != 0));
      } else if (blank) {
        same = got.glyph == U' ' && got.bg == bg;
      } else {
        same = got.glyph == console::cp437_to_unicode(want.ch) && got.fg == (want.attr & 15) &&
               got.bg == bg && got.blink == ((want.attr & 0x80) != 0);
      }
      if (!same) {
        out += "cell " + std::to_string(r) + "," + std::to_string(c) + "\n";
        if (out.size() > 400) return out;
      }
    }
  }
  return out;
}

}  // namespace support
