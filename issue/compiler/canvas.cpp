// A drawing surface for the screens the compiler draws itself.
#include "issue/compiler/canvas.h"

#include "issue/compiler/picture.h"

namespace content {

Canvas::Canvas(uint8_t background) : background_(background) {
  for (auto& c : cells_) c = {' ', background};
}

void Canvas::put(int row, int col, std::string_view cp437, uint8_t a) {
  for (char c : cp437) put(row, col++, static_cast<uint8_t>(c), a);
}

void Canvas::put(int row, int col, uint8_t ch, uint8_t a) {
  // Rows and columns count from 1, and a cell off the screen is skipped in silence. The string put
  // and fill both clip through this test.
  if (row < 1 || row > console::kRows || col < 1 || col > console::kCols) return;
  cells_[(row - 1) * console::kCols + (col - 1)] = {ch, a};
}

void Canvas::fill(int row, int col, int last_col, uint8_t ch, uint8_t a) {
  for (int c = col; c <= last_col; ++c) put(row, c, ch, a);
}

const console::Cell& Canvas::at(int row, int col) const {
  // There is no range check here, unlike in put: row and col must be on the screen.
  return cells_[(row - 1) * console::kCols + (col - 1)];
}

std::string cursor_to(int row, int col) {
  return "\x1B[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string draw_bytes(const Canvas& canvas) {
  const console::Cell blank{' ', canvas.background()};
  std::string out = "\x1B[2J" + sgr_for_attr(canvas.background()) + "\x1B[2J";
  // The clear leaves the cursor at row 1, column 1 and the screen in the background's colours,
  // which is what lets blank cells be skipped.
  uint8_t pen = canvas.background();
  int cur_row = 1, cur_col = 1;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      const console::Cell& cell = canvas.at(row, col);
      // A glyph in the bottom right corner would scroll the screen up.
      if (cell == blank || (row == console::kRows && col == console::kCols)) continue;
      // Spaces paint in the current colour, so they may fill a gap only while the pen is the
      // background's. The shortest cursor move, ESC[1;1H, is 6 bytes, so a gap of up to 6 costs no
      // more.
      if (row == cur_row && col > cur_col && col - cur_col <= 6 && pen == blank.attr) {
        out.append(static_cast<size_t>(col - cur_col), ' ');  // cheaper than moving the cursor
      } else if (row != cur_row || col != cur_col) {
        out += cursor_to(row, col);
      }
      if (cell.attr != pen) {
        out += sgr_for_attr(cell.attr);
        pen = cell.attr;
      }
      out += static_cast<char>(cell.ch);
      // A glyph in column 80 sends the cursor to the start of the next row at once.
      cur_row = col == console::kCols ? row + 1 : row;
      cur_col = col == console::kCols ? 1 : col + 1;
    }
  }
  return out;
}

}  // namespace content
