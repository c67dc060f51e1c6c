// The host terminal: the model rendered as UTF-8, only what changed, centred in a larger
// terminal, one row left out on a terminal of 24 rows.
#include "console/host_output.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "console/row_fit.h"
#include "platform/terminal.h"

namespace console {

std::string size_notice(TerminalSize size) {
  const std::string now = std::to_string(size.cols) + "x" + std::to_string(size.rows);
  std::string notice = "Quillpost Magazine needs at least 80x24; this one is " + now + ".";
  const auto width = static_cast<size_t>(std::max(size.cols, 1));
  if (notice.size() > width) notice = "Needs 80x24; now " + now;
  if (notice.size() > width) notice.resize(width);  // narrower than that: as much as fits
  return notice;
}

TerminalOutput::TerminalOutput(Writer write, Sizer size, render::Palette palette,
                               bool background_erase, render::Glyphs glyphs, LeaveSink leave_sink)
    : write_(std::move(write)),
      size_of_(std::move(size)),
      palette_(palette),
      background_erase_(background_erase),
      glyphs_(glyphs),
      leave_sink_(std::move(leave_sink)) {
  if (leave_sink_) leave_sink_(leave_);
}

void TerminalOutput::set_leave(int bottom) {
  std::string leave(kGiveBack);
  // From the screen's last row a line end goes to the row below it, scrolling the terminal by a
  // row when the screen fills it to the bottom.
  if (bottom > 0) leave += "\x1B[" + std::to_string(bottom) + ";1H\r\n";
  if (leave == leave_) return;
  leave_ = std::move(leave);
  if (leave_sink_) leave_sink_(leave_);
}

int TerminalOutput::choose_left_out(const ScreenModel& model) {
  const int preferred = fit::row_to_leave_out(model.cells(), model.cursor_row());
  if (!shown_valid_ || left_out_ == 0) return preferred;
  if (model.cells() == model_) return left_out_;  // only the cursor moved: nothing shifts
  // The row left out so far still shows nothing and is not the cursor's: keep it when that
  // sends less than closing the rows up over the preferred one.
  if (left_out_ == preferred || fit::loss(model.cells(), left_out_) != 0 ||
      model.cursor_row() == left_out_)
    return preferred;
  render::Pen keep_pen = pen_, move_pen = pen_;
  Grid keep_grid, move_grid;
  size_t keep = draw(model, left_out_, keep_pen, keep_grid).size();
  size_t move = draw(model, preferred, move_pen, move_grid).size();
  return keep < move ? left_out_ : preferred;
}

std::string TerminalOutput::draw(const ScreenModel& model, int left_out, render::Pen& pen,
                                 Grid& grid) const {
  render::Profile p = render::host_profile(palette_, origin_row_, origin_col_, glyphs_);
  p.background_erase = background_erase_;
  p.right_edge = origin_col_ + kCols == size_.cols;
  p.erase_above = p.right_edge && origin_col_ == 0 && origin_row_ == 0;
  int cursor_row = model.cursor_row();
  if (left_out > 0) {
    grid = fit::without_row(model.cells(), left_out);
    p.rows = kRows - 1;
    cursor_row = fit::shown_row(cursor_row, left_out);
  } else {
    grid = model.cells();
  }
  std::string out, cells;
  render::draw_cells(p, shown_, grid, !shown_valid_, pen, cells);
  if (!cells.empty()) out += "\x1B[?25l" + cells;  // no cursor flying over the page
  render::move_cursor(p, cursor_row, model.cursor_col(), pen, out);
  if (!cells.empty()) out += "\x1B[?25h";
  return out;
}

std::string TerminalOutput::frame(const ScreenModel& model) {
  if (std::exchange(size_asked_, false) && size_known_ && size_of_() != size_) size_known_ = false;
  if (!size_known_) {
    size_ = size_of_();
    size_known_ = true;
    shown_valid_ = false;
    if (too_small()) {
      // The notice instead; the magazine is drawn in full once it fits.
      pen_ = {};
      set_leave(1);  // below the notice
      return "\x1B[0m\x1B[H\x1B[2J" + size_notice(size_);
    }
  }
  if (too_small()) return {};
  std::string out;
  if (!shown_valid_) {
    fit_ = size_.rows < kRows;
    origin_row_ = fit_ ? 0 : (size_.rows - kRows) / 2;
    origin_col_ = (size_.cols - kCols) / 2;
    out = "\x1B[0m\x1B[H\x1B[2J";
    pen_ = {};
    set_leave(origin_row_ + (fit_ ? kRows - 1 : kRows));
  }
  const int left_out = fit_ ? choose_left_out(model) : 0;
  Grid grid;
  out += draw(model, left_out, pen_, grid);
  shown_ = grid;
  model_ = model.cells();
  left_out_ = left_out;
  shown_valid_ = true;
  return out;
}

void TerminalOutput::present(const ScreenModel& model) {
  std::string out = frame(model) + bells_;
  bells_.clear();
  if (!out.empty()) write_(out);
}

// The bell rings with the next frame, in the same write.
void TerminalOutput::bell() { bells_ += '\a'; }

void TerminalOutput::finish(const ScreenModel& model) {
  // The last frame stays on the terminal; the terminal's own colours and cursor come back, and
  // the shell's prompt lands on a line of its own below it.
  std::string out = frame(model) + bells_;
  bells_.clear();
  out += leave_;
  // The goodbye on the fresh line below the screen, and a fresh line after it.
  if (!farewell_.empty()) out += farewell_ + "\r\n";
  write_(out);
  pen_.attr = -1;
  platform::restore_modes(false);
}

}  // namespace console
