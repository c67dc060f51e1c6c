// The diff renderer: cells, cursor moves and SGR for a host terminal or a byte stream.
#include "console/render.h"

#include "console/cp437.h"

namespace console::render {
namespace {

// DOS colour numbers are BGR, ANSI colour numbers RGB: DOS 1 (blue) is ANSI 4, DOS 4 (red) ANSI 1.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int fg_of(int attr) { return attr & 0x0F; }
constexpr int bg_of(int attr) { return (attr >> 4) & 0x07; }
constexpr bool blink_of(int attr) { return (attr & 0x80) != 0; }
constexpr bool bright_of(int attr) { return (attr & 0x08) != 0; }

void add(std::string& params, std::string_view part) {
  if (!params.empty()) params += ';';
  params += part;
}

void add(std::string& params, int n) { add(params, std::to_string(n)); }

// "38;2;r;g;b" or "48;2;r;g;b" for a palette colour.
void add_rgb(std::string& params, int which, int colour) {
  uint32_t rgb = kCgaPalette[colour];
  add(params, which);
  add(params, 2);
  add(params, static_cast<int>((rgb >> 16) & 0xFF));
  add(params, static_cast<int>((rgb >> 8) & 0xFF));
  add(params, static_cast<int>(rgb & 0xFF));
}

// Host terminal foreground: 30-37 and 90-97, or 24-bit.
void add_host_fg(const Profile& p, std::string& params, int fg) {
  if (p.truecolor) {
    add_rgb(params, 38, fg);
  } else {
    add(params, (fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]);
  }
}

void add_host_bg(const Profile& p, std::string& params, int bg) {
  if (p.truecolor) {
    add_rgb(params, 48, bg);
  } else {
    add(params, 40 + kAnsiColour[bg]);
  }
}

// A host terminal has SGR 25 to stop blinking and sets every colour on its own.
std::string host_sgr(const Profile& p, int from, uint8_t to) {
  std::string params;
  if (from < 0) {
    add(params, 0);
    add_host_fg(p, params, fg_of(to));
    add_host_bg(p, params, bg_of(to));
    if (blink_of(to)) add(params, 5);
    return params;
  }
  if (fg_of(from) != fg_of(to)) add_host_fg(p, params, fg_of(to));
  if (bg_of(from) != bg_of(to)) add_host_bg(p, params, bg_of(to));
  if (blink_of(from) != blink_of(to)) add(params, blink_of(to) ? 5 : 25);
  return params;
}

// ANSI.SYS knows only 0, 1, 5, 30-37 and 40-47: bright and blink can only be turned off by a
// reset, after which everything that is not the default is set again.
std::string stream_sgr(int from, uint8_t to) {
  std::string params;
  bool reset = from < 0 || (bright_of(from) && !bright_of(to)) || (blink_of(from) && !blink_of(to));
  if (reset) {
    add(params, 0);
    from = kDefaultAttr;
  }
  if (blink_of(to) && !blink_of(from)) add(params, 5);
  bool fg_changed = (fg_of(from) & 7) != (fg_of(to) & 7);
  if (fg_changed) add(params, 30 + kAnsiColour[fg_of(to) & 7]);
  if (bg_of(from) != bg_of(to)) add(params, 40 + kAnsiColour[bg_of(to)]);
  if (bright_of(to) && !bright_of(from)) add(params, 1);  // 30-37 keep brightness as it is
  return params;
}

void append_csi(std::string& out, std::string_view params, char final_byte) {
  out += "\x1B[";
  out += params;
  out += final_byte;
}

void append_csi(std::string& out, int n, char final_byte) {
  out += "\x1B[";
  if (n != 1) out += std::to_string(n);
  out += final_byte;
}

// The cursor position sequence to a terminal row and column, in its shortest form.
std::string cup(int row, int col) {
  if (row == 1 && col == 1) return "\x1B[H";
  if (col == 1) return "\x1B[" + std::to_string(row) + "H";
  return "\x1B[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace

const uint32_t kCgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

Profile host_profile(bool truecolor, int origin_row, int origin_col) {
  Profile p;
  p.utf8 = true;
  p.truecolor = truecolor;
  p.origin_row = origin_row;
  p.origin_col = origin_col;
  return p;
}

Profile stream_profile() {
  Profile p;
  p.utf8 = false;
  p.bright_as_bold = true;
  p.skip_bottom_right = true;
  return p;
}

std::string sgr_params(const Profile& p, int from, uint8_t to) {
  if (from == to) return {};
  return p.bright_as_bold ? stream_sgr(from, to) : host_sgr(p, from, to);
}

uint8_t sendable(const Profile& p, uint8_t ch) {
  if (p.utf8) return ch;
  switch (ch) {
    case 0: return ' ';
    case 7: return 0xF9;     // a small dot for the bullet
    case 8: return 0xDB;     // a block for the inverse bullet
    case 9: return 'o';      // a letter o for the circle
    case 10: return 0xDB;    // a block for the inverse circle
    case 11: return 0xE5;    // a sigma for the male sign
    case 12: return 0xE8;    // a phi for the female sign
    case 13: return 'd';     // a letter d for the note
    case 14: return 'd';     // and for the two notes
    case 15: return '*';     // a star for the sun
    case 0x1B: return '<';   // a less-than for the arrow left
    default: return ch;
  }
}

bool same_cell(const Profile& p, const Cell& shown, const Cell& want) {
  return shown.attr == want.attr && (shown.ch == want.ch || shown.ch == sendable(p, want.ch));
}

void append_glyph(const Profile& p, uint8_t ch, std::string& out) {
  if (p.utf8) {
    out += cp437_utf8(ch);
  } else {
    out += static_cast<char>(sendable(p, ch));
  }
}

void set_attr(const Profile& p, uint8_t attr, Pen& pen, std::string& out) {
  if (pen.attr == attr) return;
  append_csi(out, sgr_params(p, pen.attr, attr), 'm');
  pen.attr = attr;
}

void move_cursor(const Profile& p, int row, int col, Pen& pen, std::string& out) {
  if (pen.row == row && pen.col == col) return;
  std::string best = cup(p.origin_row + row, p.origin_col + col);
  if (pen.cursor_known()) {
    std::string rel;
    if (pen.row == row) {
      append_csi(rel, col > pen.col ? col - pen.col : pen.col - col, col > pen.col ? 'C' : 'D');
    } else if (pen.col == col) {
      append_csi(rel, row > pen.row ? row - pen.row : pen.row - row, row > pen.row ? 'B' : 'A');
    }
    if (!rel.empty() && rel.size() < best.size()) best = rel;
    // At the terminal's left edge CR (and LF, never past the last row here) are shortest.
    if (p.origin_col == 0 && col == 1 && (row == pen.row || row == pen.row + 1))
      best = row == pen.row ? "\r" : "\r\n";
  }
  out += best;
  pen.row = row;
  pen.col = col;
}

int draw_cells(const Profile& p, const Grid& shown, const Grid& want, bool full, Pen& pen,
               std::string& out) {
  int sent = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      if (p.skip_bottom_right && row == kRows && col == kCols) continue;
      size_t i = static_cast<size_t>((row - 1) * kCols + (col - 1));
      if (!full && same_cell(p, shown[i], want[i])) continue;
      // A short gap of unchanged cells in the pen's colour is cheaper sent again than skipped.
      if (pen.row == row && pen.col > 0 && pen.col < col && pen.attr >= 0) {
        std::string gap;
        bool fits = true;
        for (int c = pen.col; c < col && fits; ++c) {
          const Cell& cell = want[static_cast<size_t>((row - 1) * kCols + (c - 1))];
          fits = cell.attr == pen.attr;
          append_glyph(p, cell.ch, gap);
        }
        std::string skip;
        append_csi(skip, col - pen.col, 'C');
        if (fits && gap.size() <= skip.size()) {
          out += gap;
          pen.col = col;
        }
      }
      move_cursor(p, row, col, pen, out);
      set_attr(p, want[i].attr, pen, out);
      append_glyph(p, want[i].ch, out);
      ++sent;
      // Past column 80 terminals differ (wrap at once, or wait at the margin): not known.
      if (++pen.col > kCols) pen.row = pen.col = 0;
    }
  }
  return sent;
}

}  // namespace console::render
