// Leaving one row of the 80x25 screen out on a terminal of 24 rows.
#include "console/row_fit.h"

#include <algorithm>
#include <tuple>

namespace console::fit {
namespace {

// A letter, digit or sign lost is text lost; a line or block of art is only drawing.
constexpr int kTextWeight = 1000;
constexpr int kArtWeight = 10;
constexpr int kColourWeight = 1;

constexpr bool blank_glyph(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }
// The shades, box lines and half blocks of code page 437.
constexpr bool art_glyph(uint8_t ch) { return ch >= 0xB0 && ch <= 0xDF; }

}  // namespace

int loss(const Grid& cells, int row) {
  int total = 0;
  for (int col = 1; col <= kCols; ++col) {
    const Cell& c = cells[static_cast<size_t>((row - 1) * kCols + (col - 1))];
    if (!blank_glyph(c.ch)) {
      total += art_glyph(c.ch) ? kArtWeight : kTextWeight;
    } else if ((c.attr & 0x70) != 0) {
      total += kColourWeight;
    }
  }
  return total;
}

int row_to_leave_out(const Grid& cells, int cursor_row) {
  int best = kRows;
  auto key = [&](int row) { return std::make_tuple(loss(cells, row), row == cursor_row, -row); };
  auto best_key = key(best);
  for (int row = kRows - 1; row >= 1; --row) {
    auto k = key(row);
    if (k < best_key) {
      best = row;
      best_key = k;
    }
  }
  return best;
}

Grid without_row(const Grid& cells, int left_out) {
  Grid out{};
  auto shown = out.begin();
  for (int row = 1; row <= kRows; ++row) {
    if (row == left_out) continue;
    auto from = cells.begin() + (row - 1) * kCols;
    shown = std::copy(from, from + kCols, shown);
  }
  return out;
}

int shown_row(int row, int left_out) {
  if (row < left_out) return row;
  return std::min(row == left_out ? row : row - 1, kRows - 1);
}

}  // namespace console::fit
