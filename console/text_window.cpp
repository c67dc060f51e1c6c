// The screen model's text windows: a window on the screen with a pen of its own, the conio-style
// writes into it, and copies of a rectangle of cells.
#include <algorithm>
#include <string_view>

#include "console/screen_model.h"

namespace console {
namespace {

// A rectangle is usable when it lies on the screen and is not inverted.
constexpr bool valid_rect(int left, int top, int right, int bottom) {
  return 1 <= left && left <= right && right <= kCols && 1 <= top && top <= bottom &&
         bottom <= kRows;
}

}  // namespace

// Sets the window when it fits on the screen; the cursor goes to its top-left.
void ScreenModel::set_window(int left, int top, int right, int bottom) {
  if (!valid_rect(left, top, right, bottom)) return;
  window_ = Rect{left, top, right, bottom};
  row_ = top;
  col_ = left;
}

// Blanks the window in the window pen; the cursor goes to its top-left.
void ScreenModel::clear_window() {
  for (int r = window_.top; r <= window_.bottom; ++r) {
    fill(r, window_.left, window_.right - window_.left + 1, Cell{' ', window_attr_});
  }
  row_ = window_.top;
  col_ = window_.left;
}

// Foreground and blink from `c`; the background stays.
void ScreenModel::set_text_color(int c) {
  window_attr_ = static_cast<uint8_t>((window_attr_ & 0x70) | (c & 0x0F) | (c & 0x80));
}

// Background from `c`; foreground and blink stay.
void ScreenModel::set_text_background(int c) {
  window_attr_ = static_cast<uint8_t>((window_attr_ & 0x8F) | ((c & 0x07) << 4));
}

// Writes text in the window, byte by byte.
void ScreenModel::window_write(std::string_view text) {
  for (char c : text) window_put(static_cast<uint8_t>(c));
}

// Writes one byte in the window: BEL, BS, LF and CR act, everything else is drawn.
void ScreenModel::window_put(uint8_t byte) {
  // The stream may have left the cursor anywhere; start from the nearest cell inside.
  row_ = std::clamp(row_, window_.top, window_.bottom);
  col_ = std::clamp(col_, window_.left, window_.right);

  auto next_row = [this] {
    if (row_ < window_.bottom) {
      ++row_;
    } else {
      scroll_up(window_.top, window_.bottom, window_.left, window_.right, window_attr_);
    }
  };

  switch (byte) {
    case 7:  // BEL: rings, draws nothing
      ++bells_;
      break;
    case 8:  // BS: one left, never past the window's left edge
      if (col_ > window_.left) --col_;
      break;
    case 10:  // LF: one row down, the column kept
      next_row();
      break;
    case 13:  // CR: to the window's left edge
      col_ = window_.left;
      break;
    default:
      cells_[index_of(row_, col_)] = Cell{byte, window_attr_};
      if (++col_ > window_.right) {
        col_ = window_.left;
        next_row();
      }
      break;
  }
}

// Moves the cursor to a window-relative cell; positions outside the window are ignored.
void ScreenModel::window_goto(int col, int row) {
  const int width = window_.right - window_.left + 1;
  const int height = window_.bottom - window_.top + 1;
  if (col < 1 || col > width || row < 1 || row > height) return;
  col_ = window_.left + col - 1;
  row_ = window_.top + row - 1;
}

// Copies a screen rectangle into `buffer`, character then attribute, row by row.
void ScreenModel::save_region(int left, int top, int right, int bottom, uint8_t* buffer) const {
  if (!valid_rect(left, top, right, bottom) || buffer == nullptr) return;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const Cell& cell = cells_[index_of(r, c)];
      *buffer++ = cell.ch;
      *buffer++ = cell.attr;
    }
  }
}

// Copies `buffer`, laid out as save_region() writes it, back onto the screen.
void ScreenModel::restore_region(int left, int top, int right, int bottom, const uint8_t* buffer) {
  if (!valid_rect(left, top, right, bottom) || buffer == nullptr) return;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      Cell& cell = cells_[index_of(r, c)];
      cell.ch = *buffer++;
      cell.attr = *buffer++;
    }
  }
}

}  // namespace console
