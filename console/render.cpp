// The diff renderer: cells, cursor moves and SGR for a host terminal or a byte stream.
#include "console/render.h"

#include <array>
#include <cstring>

#include "console/cp437.h"
#include "console/dec_glyphs.h"
#include "console/dos.h"

namespace console::render {

constexpr uint32_t kCgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// ============================================================================================
// The fixed part of the 256-colour palette, and the CGA colours in it
// ============================================================================================

// The six levels of each axis of the 6x6x6 cube (16-231); the grey ramp (232-255) is 8, 18 ... 238.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The colour of index 16-255, as terminals define the fixed part of the palette.
constexpr uint32_t rgb_of_256(int index) {
  if (index >= 232) {
    auto v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return (v << 16) | (v << 8) | v;
  }
  int i = index - 16;
  auto r = static_cast<uint32_t>(kCubeLevels[i / 36]);
  auto g = static_cast<uint32_t>(kCubeLevels[(i / 6) % 6]);
  auto b = static_cast<uint32_t>(kCubeLevels[i % 6]);
  return (r << 16) | (g << 8) | b;
}

// Squared distance between two colours in RGB.
constexpr int distance2(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

// The index 16-255 nearest to `rgb`; the lower index where two are as near.
constexpr uint8_t nearest_256(uint32_t rgb) {
  int best = 16;
  for (int i = 17; i < 256; ++i)
    if (distance2(rgb_of_256(i), rgb) < distance2(rgb_of_256(best), rgb)) best = i;
  return static_cast<uint8_t>(best);
}

// The nearest fixed colour of each CGA colour, worked out by the compiler.
constexpr std::array<uint8_t, 16> nearest_table() {
  std::array<uint8_t, 16> t{};
  for (int i = 0; i < 16; ++i) t[static_cast<size_t>(i)] = nearest_256(kCgaPalette[i]);
  return t;
}

constexpr std::array<uint8_t, 16> kCga256Table = nearest_table();

}  // namespace

const uint8_t kCga256[16] = {
    kCga256Table[0],  kCga256Table[1],  kCga256Table[2],  kCga256Table[3],
    kCga256Table[4],  kCga256Table[5],  kCga256Table[6],  kCga256Table[7],
    kCga256Table[8],  kCga256Table[9],  kCga256Table[10], kCga256Table[11],
    kCga256Table[12], kCga256Table[13], kCga256Table[14], kCga256Table[15],
};
// The greys land on the grey ramp, brown on the cube's (175, 95, 0).
static_assert(kCga256Table[0] == 16 && kCga256Table[6] == 130 && kCga256Table[7] == 248 &&
              kCga256Table[8] == 240 && kCga256Table[15] == 231);

uint32_t xterm256_rgb(int index) { return index < 16 || index > 255 ? 0 : rgb_of_256(index); }

namespace {

// ============================================================================================
// SGR
// ============================================================================================

using dos::kAnsiColour;

constexpr int fg_of(int attr) { return attr & 0x0F; }
constexpr int bg_of(int attr) { return (attr >> 4) & 0x07; }
constexpr bool blink_of(int attr) { return (attr & 0x80) != 0; }
constexpr bool bright_of(int attr) { return (attr & 0x08) != 0; }
// Without colour, a coloured background shows as reverse video.
constexpr bool reverse_of(int attr) { return bg_of(attr) != 0; }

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

// "38;5;n" or "48;5;n" for a palette colour.
void add_256(std::string& params, int which, int colour) {
  add(params, which);
  add(params, 5);
  add(params, kCga256[colour]);
}

// Host terminal foreground: 30-37 and 90-97, 256 colours or 24-bit.
void add_host_fg(const Profile& p, std::string& params, int fg) {
  switch (p.palette) {
    case Palette::rgb: add_rgb(params, 38, fg); break;
    case Palette::fixed256: add_256(params, 38, fg); break;
    default: add(params, (fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]); break;
  }
}

void add_host_bg(const Profile& p, std::string& params, int bg) {
  switch (p.palette) {
    case Palette::rgb: add_rgb(params, 48, bg); break;
    case Palette::fixed256: add_256(params, 48, bg); break;
    default: add(params, 40 + kAnsiColour[bg]); break;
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

// Without colour, brightness is the weight of the letters: bold (1) for the bright colours, faint
// (2) for dark grey, the colour of greyed-out entries, which bold would make stand out more than
// the live ones; 0 for the rest.
int weight_of(int attr) {
  int fg = attr & 0x0F;
  return fg == 0x08 ? 2 : bright_of(fg) ? 1 : 0;
}

// No colour: the weight (1 or 2, off 22), reverse (7, off 27) for a coloured background, blink
// (5, off 25).
std::string mono_sgr(int from, uint8_t to) {
  std::string params;
  if (from < 0) {
    add(params, 0);
    if (weight_of(to) != 0) add(params, weight_of(to));
    if (reverse_of(to)) add(params, 7);
    if (blink_of(to)) add(params, 5);
    return params;
  }
  if (weight_of(from) != weight_of(to)) {
    if (weight_of(from) != 0) add(params, 22);  // ends bold and faint alike
    if (weight_of(to) != 0) add(params, weight_of(to));
  }
  if (reverse_of(from) != reverse_of(to)) add(params, reverse_of(to) ? 7 : 27);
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

// ============================================================================================
// How cells look on a host terminal
// ============================================================================================

// The glyphs sent as a space.
constexpr bool blank_glyph(uint8_t ch) { return ch == ' ' || ch == 0; }

// A number for how a cell's attribute shows on a host terminal: cells with the same glyph look
// the same when it matches. A blank shows only its background; without colour only the weight
// (bold, faint), reverse and blink show.
int host_look(const Profile& p, const Cell& c) {
  const int a = c.attr;
  if (p.palette == Palette::mono) {
    const int weight = weight_of(a) << 8;
    if (blank_glyph(c.ch)) return reverse_of(a) ? 0x70 | weight : 0;
    return (a & 0x80) | weight | (reverse_of(a) ? 0x70 : 0);
  }
  return blank_glyph(c.ch) ? a & 0x70 : a;
}

// The pen draws `c` as wanted without an SGR change.
bool pen_shows(const Profile& p, const Pen& pen, const Cell& c) {
  if (pen.attr < 0) return false;
  if (pen.attr == c.attr) return true;
  return p.lean && host_look(p, Cell{c.ch, static_cast<uint8_t>(pen.attr)}) == host_look(p, c);
}

// ============================================================================================
// Cursor moves
// ============================================================================================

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

// A move along one axis by `delta` (CUF/CUB or CUD/CUU); backspaces for one or two columns left.
std::string relative(int delta, char forward, char back, bool columns) {
  std::string s;
  if (delta > 0) append_csi(s, delta, forward);
  if (delta < 0 && columns && delta >= -2) return std::string(static_cast<size_t>(-delta), '\b');
  if (delta < 0) append_csi(s, -delta, back);
  return s;
}

// The shortest move a host terminal knows from the known pen to terminal row `trow`, column
// `tcol`: an absolute position, or a vertical then a horizontal move, or CR and LF first.
std::string shortest_move(const Profile& p, const Pen& pen, int trow, int tcol) {
  std::string best = cup(trow, tcol);
  const int prow = p.origin_row + pen.row, pcol = p.origin_col + pen.col;
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  const std::string vertical = relative(trow - prow, 'B', 'A', false);
  consider(vertical + relative(tcol - pcol, 'C', 'D', true));
  consider(vertical + "\r" + relative(tcol - 1, 'C', 'D', true));
  // Line feeds: from the first column a bare LF lands there too, whether or not the terminal
  // adds a CR to it; elsewhere a CR goes first. Never past the last row here.
  const int down = trow - prow;
  if (down >= 1 && down <= 3) {
    const std::string feeds(static_cast<size_t>(down - 1), '\n');
    consider((pcol == 1 ? "\n" : "\r\n") + feeds + relative(tcol - 1, 'C', 'D', true));
  }
  return best;
}

// ============================================================================================
// Drawing a row
// ============================================================================================

size_t index_of(int row, int col) { return static_cast<size_t>((row - 1) * kCols + (col - 1)); }

// One cell at the cursor, in its colours.
void put_cell(const Profile& p, const Cell& c, Pen& pen, std::string& out) {
  if (!pen_shows(p, pen, c)) set_attr(p, c.attr, pen, out);
  append_glyph(p, c.ch, out);
  // Past column 80 terminals differ (wrap at once, or wait at the margin): not known.
  if (++pen.col > kCols) pen.row = pen.col = 0;
}

// Appends the glyphs of the cells of `row` from `from` to before `to` as they are wanted; false
// when the pen does not draw one of them as wanted, or `out` grows past `limit` bytes.
bool resend(const Profile& p, const Grid& want, int row, int from, int to, const Pen& pen,
            std::string& out, size_t limit = std::string::npos) {
  for (int c = from; c < to; ++c) {
    const Cell& cell = want[index_of(row, c)];
    if (!pen_shows(p, pen, cell)) return false;
    append_glyph(p, cell.ch, out);
    if (out.size() > limit) return false;
  }
  return true;
}

// Brings the cursor to `row`, `col` the shortest way: a move, or unchanged cells sent again from
// where the pen is or from the row's first column (after CR or CR LF).
void approach(const Profile& p, const Grid& want, int row, int col, Pen& pen, std::string& out) {
  if (pen.row == row && pen.col == col) return;
  // A gap of a few cells on the row: sent again in at most three bytes, they are never longer
  // than the shortest move forward (CUF, three bytes), which is all the search below would find.
  constexpr size_t kShortestForward = 3;
  if (pen.row == row && pen.col < col && col - pen.col <= static_cast<int>(kShortestForward) &&
      pen.attr >= 0) {
    const size_t before = out.size();
    if (resend(p, want, row, pen.col, col, pen, out, before + kShortestForward)) {
      pen.col = col;
      return;
    }
    out.resize(before);
  }
  Pen direct_pen = pen;
  std::string best;
  move_cursor(p, row, col, direct_pen, best);
  if (!pen.cursor_known() || pen.attr < 0) {
    out += best;
    pen = direct_pen;
    return;
  }
  auto consider = [&](int from) {
    Pen trial = pen;
    std::string s;
    move_cursor(p, row, from, trial, s);
    if (s.size() <= best.size() && resend(p, want, row, from, col, trial, s, best.size()))
      best = std::move(s);
  };
  if (pen.row == row && pen.col < col) consider(pen.col);
  if (col > 1) consider(1);
  out += best;
  pen.row = row;
  pen.col = col;
}

// The first column from which to the end of `row` every cell wanted is a blank that looks like
// the others, which an erase (filling with the pen's background, never in reverse) can draw;
// kCols + 1 when there is none.
int erasable_from(const Profile& p, const Grid& want, int row) {
  const Cell& last = want[index_of(row, kCols)];
  if (!blank_glyph(last.ch) || (p.palette == Palette::mono && reverse_of(last.attr))) return kCols + 1;
  const int look = host_look(p, last);
  int col = kCols;
  while (col > 1) {
    const Cell& cell = want[index_of(row, col - 1)];
    if (!blank_glyph(cell.ch) || host_look(p, cell) != look) break;
    --col;
  }
  return col;
}

// Draws the cells of `row` from `from` on that differ; `may_erase` lets a blank rest of the row
// go as one erase when that is shorter. Returns the number of cells drawn or erased.
int draw_row(const Profile& p, const Grid& shown, const Grid& want, bool full, int row, int from,
             bool may_erase, Pen& pen, std::string& out) {
  int sent = 0;
  const int tail = may_erase && p.lean && p.background_erase ? erasable_from(p, want, row) : kCols + 1;
  for (int col = from; col <= kCols; ++col) {
    if (p.skip_bottom_right && row == kRows && col == kCols) continue;
    const size_t i = index_of(row, col);
    if (!full && (shown[i] == want[i] || same_cell(p, shown[i], want[i]))) continue;
    if (p.lean) {
      approach(p, want, row, col, pen, out);
    } else if (pen.row == row && pen.col > 0 && pen.col < col && pen.attr >= 0) {
      // A short gap of unchanged cells in the pen's colour is cheaper sent again than skipped.
      std::string gap;
      bool fits = resend(p, want, row, pen.col, col, pen, gap);
      std::string skip;
      append_csi(skip, col - pen.col, 'C');
      if (fits && gap.size() <= skip.size()) {
        out += gap;
        pen.col = col;
      }
    }
    move_cursor(p, row, col, pen, out);
    if (col >= tail) {
      // The rest of the row drawn cell by cell, against an erase: whichever is shorter.
      Pen drawn_pen = pen;
      std::string drawn;
      int drawn_cells = draw_row(p, shown, want, full, row, col, false, drawn_pen, drawn);
      Pen erase_pen = pen;
      std::string erase;
      if (!pen_shows(p, erase_pen, want[i])) set_attr(p, want[i].attr, erase_pen, erase);
      if (p.right_edge) {
        erase += "\x1B[K";
      } else {
        append_csi(erase, kCols - col + 1, 'X');
      }
      if (erase.size() <= drawn.size()) {
        out += erase;
        pen = erase_pen;
      } else {
        out += drawn;
        pen = drawn_pen;
      }
      return sent + drawn_cells;
    }
    put_cell(p, want[i], pen, out);
    ++sent;
  }
  return sent;
}

// Draws the rows from `first` on.
int draw_rows(const Profile& p, const Grid& shown, const Grid& want, bool full, int first, Pen& pen,
              std::string& out) {
  int sent = 0;
  for (int row = first; row <= p.rows; ++row) {
    // Most rows of most frames have not changed at all: one comparison of the row's bytes.
    const Cell* at = &shown[index_of(row, 1)];
    if (!full && std::memcmp(at, &want[index_of(row, 1)], sizeof(Cell) * kCols) == 0) continue;
    sent += draw_row(p, shown, want, full, row, 1, true, pen, out);
  }
  return sent;
}

// Every row drawn; where the screen fills the terminal from its top left and right, the rows
// down to one that changed may go first as one erase (ED 1, in the pen's background), when that
// and drawing them again is shorter. The row to erase down to is the one where the rows' savings,
// each row weighed alone, add up most; that frame is then drawn in full against the plain one.
int draw_frame(const Profile& p, const Grid& shown, const Grid& want, bool full, Pen& pen,
               std::string& out) {
  std::string best;
  Pen best_pen = pen;
  int best_sent = draw_rows(p, shown, want, full, 1, best_pen, best);
  if (!p.erase_above || !p.background_erase || full || best.empty()) {
    out += best;
    pen = best_pen;
    return best_sent;
  }
  int attr = pen.attr >= 0 ? pen.attr : kDefaultAttr;
  if (p.palette == Palette::mono && reverse_of(attr)) attr = kDefaultAttr;
  const Cell erased{' ', static_cast<uint8_t>(attr)};
  Grid cleared = shown;
  int saved = 0, most = 0, down_to = 0;
  for (int row = 1; row <= p.rows; ++row) {
    for (int col = 1; col <= kCols; ++col) cleared[index_of(row, col)] = erased;
    Pen plain_pen{row, 1, attr}, cleared_pen{row, 1, attr};
    std::string plain_row, cleared_row;
    draw_row(p, shown, want, false, row, 1, true, plain_pen, plain_row);
    draw_row(p, cleared, want, false, row, 1, true, cleared_pen, cleared_row);
    saved += static_cast<int>(plain_row.size()) - static_cast<int>(cleared_row.size());
    if (saved > most && !plain_row.empty()) {
      most = saved;
      down_to = row;
    }
  }
  if (down_to > 0) {
    for (int row = down_to + 1; row <= p.rows; ++row)
      for (int col = 1; col <= kCols; ++col) cleared[index_of(row, col)] = shown[index_of(row, col)];
    Pen trial = pen;
    std::string s;
    move_cursor(p, down_to, kCols, trial, s);
    set_attr(p, erased.attr, trial, s);
    s += "\x1B[1J";
    int sent = draw_rows(p, cleared, want, false, 1, trial, s);
    if (s.size() < best.size()) {
      best = std::move(s);
      best_pen = trial;
      best_sent = sent;
    }
  }
  out += best;
  pen = best_pen;
  return best_sent;
}

// Without colour a full block shows only its foreground: reverse video would hide it, so it goes
// plain when its colour is not black, reversed (unseen) when it is.
Grid without_colour(const Grid& g) {
  Grid out = g;
  for (Cell& c : out)
    if (c.ch == 0xDB) c.attr = static_cast<uint8_t>((c.attr & 0x8F) | (fg_of(c.attr) == 0 ? 0x10 : 0));
  return out;
}

}  // namespace

Profile host_profile(Palette palette, int origin_row, int origin_col, Glyphs glyphs) {
  Profile p;
  p.glyphs = glyphs;
  p.palette = palette;
  p.lean = true;
  p.origin_row = origin_row;
  p.origin_col = origin_col;
  return p;
}

Profile stream_profile() {
  Profile p;
  p.glyphs = Glyphs::cp437;
  p.bright_as_bold = true;
  p.skip_bottom_right = true;
  return p;
}

std::string sgr_params(const Profile& p, int from, uint8_t to) {
  if (from == to) return {};
  if (p.bright_as_bold) return stream_sgr(from, to);
  return p.palette == Palette::mono ? mono_sgr(from, to) : host_sgr(p, from, to);
}

uint8_t sendable(const Profile& p, uint8_t ch) {
  // NUL, BEL, BS, TAB, LF, VT, FF, CR, SO, SI and ESC; the arrow right (SUB) goes as itself.
  bool acted_on = ch == 0 || (ch >= 7 && ch <= 15) || ch == 0x1B;
  return p.glyphs != Glyphs::cp437 || !acted_on ? ch : look_alike(ch);
}

bool same_cell(const Profile& p, const Cell& shown, const Cell& want) {
  if (p.lean) {
    bool glyph = shown.ch == want.ch || (blank_glyph(shown.ch) && blank_glyph(want.ch));
    return glyph && host_look(p, shown) == host_look(p, want);
  }
  return shown.attr == want.attr && (shown.ch == want.ch || shown.ch == sendable(p, want.ch));
}

void append_glyph(const Profile& p, uint8_t ch, std::string& out) {
  // Printable ASCII is its own glyph in CP437 and in UTF-8 alike, and most of every page.
  if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);
    return;
  }
  switch (p.glyphs) {
    case Glyphs::utf8: out += cp437_utf8(ch); break;
    case Glyphs::cp437: out += static_cast<char>(sendable(p, ch)); break;
    case Glyphs::dec: dec::append(ch, out); break;
  }
}

void set_attr(const Profile& p, uint8_t attr, Pen& pen, std::string& out) {
  if (pen.attr == attr) return;
  std::string params = sgr_params(p, pen.attr, attr);
  // Without colour several attributes look the same: nothing to send between them.
  if (!params.empty()) append_csi(out, params, 'm');
  pen.attr = attr;
}

void move_cursor(const Profile& p, int row, int col, Pen& pen, std::string& out) {
  if (pen.row == row && pen.col == col) return;
  if (p.lean) {
    out += pen.cursor_known() ? shortest_move(p, pen, p.origin_row + row, p.origin_col + col)
                              : cup(p.origin_row + row, p.origin_col + col);
    pen.row = row;
    pen.col = col;
    return;
  }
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
  const size_t from = out.size();
  const int sent = p.palette == Palette::mono
                       ? draw_frame(p, without_colour(shown), without_colour(want), full, pen, out)
                       : draw_frame(p, shown, want, full, pen, out);
  if (p.glyphs == Glyphs::dec) dec::merge_switches(out, from);
  return sent;
}

}  // namespace console::render
