// The renderer's cursor moves: the shortest sequence from where the other side's cursor is to
// a cell of the DOS screen.
#include <string>

#include "console/render.h"
#include "console/render_bits.h"

namespace console::render {
namespace {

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

}  // namespace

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

}  // namespace console::render
