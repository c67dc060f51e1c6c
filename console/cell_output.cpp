// The model drawn cell by cell: each row's runs of changed cells, one call a run.
#include "console/cell_output.h"

#include <algorithm>
#include <utility>

#include "console/cp437.h"

namespace console {

platform::Cell console_cell(Cell cell) {
  return {static_cast<char16_t>(cp437_to_unicode(cell.ch)), static_cast<uint8_t>(cell.attr & 0x7F)};
}

CellOutput::CellOutput(std::unique_ptr<platform::CellScreen> screen) : screen_(std::move(screen)) {}

void CellOutput::present(const ScreenModel& model) {
  if (!screen_) return;
  // In a window larger than the screen, the screen sits in its middle; a new size draws it all.
  const platform::Size size = screen_->size();
  const int x0 = std::max(0, (size.cols - kCols) / 2), y0 = std::max(0, (size.rows - kRows) / 2);
  if (x0 != origin_x_ || y0 != origin_y_) {
    origin_x_ = x0;
    origin_y_ = y0;
    shown_valid_ = false;
  }
  const Grid& now = model.cells();
  platform::Cell run[kCols];
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols;) {
      auto same = [&](int c) {
        return shown_valid_ && shown_[row * kCols + c] == now[row * kCols + c];
      };
      if (same(col)) {
        ++col;
        continue;
      }
      const int first = col;
      while (col < kCols && !same(col)) {
        run[col - first] = console_cell(now[row * kCols + col]);
        ++col;
      }
      screen_->draw(origin_x_ + first, origin_y_ + row, run, col - first);
      written_ += static_cast<uint64_t>(col - first);
    }
  }
  shown_ = now;
  shown_valid_ = true;
  const int x = std::clamp(model.cursor_col(), 1, kCols) - 1;
  const int y = std::clamp(model.cursor_row(), 1, kRows) - 1;
  screen_->cursor(origin_x_ + x, origin_y_ + y, true);
}

void CellOutput::finish(const ScreenModel& model) {
  // The last screen stays; the console's own modes, colours and cursor come back.
  present(model);
  platform::restore_modes(false);
}

}  // namespace console
