// A drawing surface of 80x25 cells for the screens the compiler draws itself, and the bytes that
// put a drawing on the DOS console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace content {

// DOS attribute byte from foreground (0-15), background (0-7) and blink.
constexpr uint8_t attr(int fg, int bg, bool blink = false) {
  return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 0x80 : 0));
}

class Canvas {
 public:
  explicit Canvas(uint8_t background = console::kDefaultAttr);

  // Writes CP437 bytes from (row, col) to the right, clipped at column 80.
  void put(int row, int col, std::string_view cp437, uint8_t attr);
  void put(int row, int col, uint8_t ch, uint8_t attr);
  // Fills columns from `col` to `last_col` of `row` with one byte.
  void fill(int row, int col, int last_col, uint8_t ch, uint8_t attr);

  const console::Cell& at(int row, int col) const;
  const console::Grid& cells() const { return cells_; }
  uint8_t background() const { return background_; }

 private:
  console::Grid cells_{};
  uint8_t background_;
};

// The bytes that draw `canvas` on the console: a clear, the background's colours, a clear again,
// then every cell that differs from a blank one, in runs with cursor positioning and a colour
// change only where the attribute changes. Nothing is drawn on row 25, column 80.
std::string draw_bytes(const Canvas& canvas);

// "ESC[R;CH".
std::string cursor_to(int row, int col);

}  // namespace content
