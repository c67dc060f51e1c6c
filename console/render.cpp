// The diff renderer: what differs between the cells shown and the cells wanted, row by row, and
// the shortest way to send it. Colours are in render_sgr.cpp, cursor moves in render_moves.cpp,
// glyphs in render_glyphs.cpp.
#include "console/render.h"

#include <cstring>

#include "console/dec_glyphs.h"
#include "console/render_bits.h"

namespace console::render {
namespace {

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

bool same_cell(const Profile& p, const Cell& shown, const Cell& want) {
  if (p.lean) {
    bool glyph = shown.ch == want.ch || (blank_glyph(shown.ch) && blank_glyph(want.ch));
    return glyph && host_look(p, shown) == host_look(p, want);
  }
  return shown.attr == want.attr && (shown.ch == want.ch || shown.ch == sendable(p, want.ch));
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
