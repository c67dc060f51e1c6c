// The DOS screen model: the grid of cells under the ANSI.SYS interpreter (ansi_parser.cpp,
// ansi_dispatch.cpp) and the conio-style text windows (text_window.cpp), its cursor moves and
// scrolls, and its dumps.
#include "console/screen_model.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/cp437.h"

namespace console {

ScreenModel::ScreenModel() { cells_.fill(Cell{}); }

// Sets `count` cells from (row, col) on, running on into the next rows.
void ScreenModel::fill(int row, int col, int count, Cell value) {
  Cell* at = &cells_[index_of(row, col)];
  int i = 0;
#if defined(__SSE2__)
  const __m128i cells = _mm_set1_epi16(static_cast<short>(value.ch | value.attr << 8));
  for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), cells);
#endif
  for (; i < count; ++i) at[i] = value;
}

// Draws one glyph in the stream pen; from column 80 the cursor goes at once to the next row.
void ScreenModel::put_glyph(uint8_t byte) {
  cells_[index_of(row_, col_)] = Cell{byte, stream_attr_};
  if (++col_ > kCols) {
    col_ = 1;
    line_feed();
  }
}

// One row down; on row 25 the whole screen scrolls up, the new row blank in the stream pen.
void ScreenModel::line_feed() {
  if (row_ < kRows) {
    ++row_;
  } else {
    scroll_up(1, kRows, 1, kCols, stream_attr_);
  }
}

// Moves the rectangle's rows up by one and blanks its bottom row in `attr`.
void ScreenModel::scroll_up(int top, int bottom, int left, int right, uint8_t attr) {
  const int width = right - left + 1;
  if (width == kCols) {
    // Whole rows are contiguous: one move.
    std::memmove(&cells_[index_of(top, 1)], &cells_[index_of(top + 1, 1)],
                 sizeof(Cell) * kCols * (bottom - top));
  } else {
    for (int r = top; r < bottom; ++r) {
      std::copy_n(&cells_[index_of(r + 1, left)], width, &cells_[index_of(r, left)]);
    }
  }
  fill(bottom, left, width, Cell{' ', attr});
}

// ---------------------------------------------------------------------------------------------
// Dumps
// ---------------------------------------------------------------------------------------------

// The grid's glyphs as UTF-8, one line per row.
std::string ScreenModel::dump_text() const {
  std::string out;
  out.reserve(kRows * (kCols * 3 + 1));
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) out += cp437_utf8(cells_[index_of(r, c)].ch);
    out += '\n';
  }
  return out;
}

// The grid's attributes as two hex digits a cell, one line per row.
std::string ScreenModel::dump_attrs() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(kRows * (kCols * 2 + 1));
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const uint8_t a = cells_[index_of(r, c)].attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  return out;
}

void ScreenModel::restore(const ScreenModel& saved) {
  unsigned bells = bells_, clears = clears_;
  *this = saved;
  bells_ = bells;
  clears_ = clears;
}

}  // namespace console
