// The model drawn cell by cell: each row's runs of changed cells, one call a run.
#include "console/cell_output.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/host_output.h"
#include "console/row_fit.h"

namespace console {
namespace {

// Unchanged cells a frame may write, in tenths of the cells that changed, to join runs that
// are close together: fewer calls, never more than a tenth more cells.
constexpr int kSpareTenths = 1;

}  // namespace

platform::Cell console_cell(Cell cell) {
  return {static_cast<char16_t>(cp437_to_unicode(cell.ch)), static_cast<uint8_t>(cell.attr & 0x7F)};
}

CellOutput::CellOutput(std::unique_ptr<platform::CellScreen> screen) : screen_(std::move(screen)) {}

// Each row's runs of cells that differ from what the console shows (all of them when it shows
// nothing known), of its first `rows` rows.
std::vector<CellOutput::Run> CellOutput::changed_runs(const Grid& now, int rows) const {
  std::vector<Run> runs;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < kCols;) {
      auto same = [&](int c) {
        return shown_valid_ && shown_[row * kCols + c] == now[row * kCols + c];
      };
      if (same(col)) {
        ++col;
        continue;
      }
      const int first = col;
      while (col < kCols && !same(col)) ++col;
      runs.push_back({row, first, col});
    }
  }
  return runs;
}

// Runs of a row joined across their gaps, the smallest gaps first, as long as the unchanged cells
// written stay within the spare.
std::vector<CellOutput::Run> CellOutput::merged(std::vector<Run> runs) {
  int changed = 0;
  for (const Run& r : runs) changed += r.end - r.first;
  int spare = changed * kSpareTenths / 10;
  std::vector<size_t> gaps;  // index i: the gap between runs[i] and runs[i + 1] of one row
  for (size_t i = 0; i + 1 < runs.size(); ++i)
    if (runs[i].row == runs[i + 1].row) gaps.push_back(i);
  auto gap = [&](size_t i) { return runs[i + 1].first - runs[i].end; };
  std::stable_sort(gaps.begin(), gaps.end(), [&](size_t a, size_t b) { return gap(a) < gap(b); });
  std::vector<bool> join(runs.size(), false);
  for (size_t i : gaps) {
    if (gap(i) > spare) break;
    spare -= gap(i);
    join[i] = true;
  }
  std::vector<Run> out;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i > 0 && join[i - 1])
      out.back().end = runs[i].end;
    else
      out.push_back(runs[i]);
  }
  return out;
}

// A window too small for the magazine shows what the host terminal shows then, on a blank
// window; what it showed before is drawn again once it is large enough.
void CellOutput::show_notice(platform::Size size) {
  std::vector<platform::Cell> blank(static_cast<size_t>(std::max(size.cols, 1)));
  for (int row = 0; row < size.rows; ++row) screen_->draw(0, row, blank.data(), size.cols);
  const std::string text = size_notice({size.cols, size.rows});
  std::vector<platform::Cell> line;
  for (char c : text) line.push_back({static_cast<char16_t>(c), kDefaultAttr});
  screen_->draw(0, 0, line.data(), static_cast<int>(line.size()));
  screen_->cursor(0, 0, true);
  shown_valid_ = false;
}

void CellOutput::present(const ScreenModel& model) {
  if (!screen_) return;
  redraw_ = false;
  const platform::Size size = screen_->size();
  too_small_ = size.cols < kCols || size.rows < kRows - 1;
  if (too_small_) return show_notice(size);
  // In a window larger than the screen, the screen sits in its middle; in one of 24 rows the row
  // whose loss shows least is left out, as on a terminal of 24 rows. A new size draws it all.
  const int x0 = (size.cols - kCols) / 2, y0 = std::max(0, (size.rows - kRows) / 2);
  if (x0 != origin_x_ || y0 != origin_y_) {
    origin_x_ = x0;
    origin_y_ = y0;
    shown_valid_ = false;
  }
  const int left_out = size.rows == kRows - 1
                           ? fit::row_to_leave_out(model.cells(), model.cursor_row())
                           : 0;
  const Grid now = left_out ? fit::without_row(model.cells(), left_out) : model.cells();
  std::vector<Run> runs = merged(changed_runs(now, left_out ? kRows - 1 : kRows));
  platform::Cell cells[kCols];
  for (const Run& r : runs) {
    for (int c = r.first; c < r.end; ++c) cells[c - r.first] = console_cell(now[r.row * kCols + c]);
    screen_->draw(origin_x_ + r.first, origin_y_ + r.row, cells, r.end - r.first);
    written_ += static_cast<uint64_t>(r.end - r.first);
  }
  shown_ = now;
  shown_valid_ = true;
  const int x = std::clamp(model.cursor_col(), 1, kCols) - 1;
  int y = std::clamp(model.cursor_row(), 1, kRows);
  if (left_out) y = fit::shown_row(y, left_out);
  screen_->cursor(origin_x_ + x, origin_y_ + y - 1, true);
}

void CellOutput::finish(const ScreenModel& model) {
  // The last screen stays; the console's own modes, colours and cursor come back.
  present(model);
  platform::restore_modes(false);
}

}  // namespace console
