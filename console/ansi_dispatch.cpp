// The screen model's dispatcher: what a complete ANSI.SYS sequence does to the cursor, the pen
// and the screen.
#include <algorithm>

#include "console/screen_model.h"
#include "console/sgr_pen.h"

namespace console {

// Acts on a complete CSI sequence; the parameters are in params_ and param_given_.
void ScreenModel::dispatch_csi(uint8_t final_byte) {
  const int count = std::min(param_count_ + 1, static_cast<int>(kMaxParams));
  // A distance or position: missing or 0 both mean 1.
  auto distance = [&](int i) { return i < count && params_[i] > 0 ? params_[i] : 1; };

  switch (final_byte) {
    case 'A':  // CUU - cursor up
      row_ = std::max(1, row_ - distance(0));
      break;
    case 'B':  // CUD - cursor down, stopping at row 25 (no scroll)
      row_ = std::min(kRows, row_ + distance(0));
      break;
    case 'C':  // CUF - cursor forward
      col_ = std::min(kCols, col_ + distance(0));
      break;
    case 'D':  // CUB - cursor back
      col_ = std::max(1, col_ - distance(0));
      break;
    case 'H':  // CUP - cursor position
      row_ = std::min(kRows, distance(0));
      col_ = std::min(kCols, distance(1));
      break;
    case 'J':  // ED - erase display; the driver knows only 2, the whole screen
      if (param_given_[0] && params_[0] == 2) {
        fill(1, 1, kCols * kRows, Cell{' ', stream_attr_});
        row_ = 1;
        col_ = 1;
        ++clears_;
      }
      break;
    case 'm':  // SGR - select graphic rendition; an empty parameter is 0
      for (int i = 0; i < count; ++i) stream_attr_ = apply_sgr(stream_attr_, param_given_[i] ? params_[i] : 0);
      break;
    case 's':  // SCP - save cursor position
      saved_row_ = row_;
      saved_col_ = col_;
      break;
    case 'u':  // RCP - restore cursor position
      row_ = saved_row_;
      col_ = saved_col_;
      break;
    default:  // not one of the driver's sequences: swallowed
      break;
  }
}

}  // namespace console
