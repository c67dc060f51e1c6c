// A console drawn cell by cell (the Windows console): the model's glyphs as Unicode, its
// attributes as the console's (the bit order is the PC's), only the runs of cells that changed
// since the last frame (joined where a tenth more cells saves calls), the 80x25 screen centred in
// a larger window, a row left out in one of 24 rows, a notice in one too small.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/backend.h"
#include "console/screen_model.h"
#include "platform/terminal.h"

namespace console {

// A model cell as the console shows it: the CP437 glyph in Unicode; the attribute without the
// blink bit, which the console would show as a bright background (the colours as a terminal that
// does not blink shows them).
platform::Cell console_cell(Cell cell);

class CellOutput : public SizedOutput {
 public:
  explicit CellOutput(std::unique_ptr<platform::CellScreen> screen);

  void stream(std::string_view) override {}  // the model holds it
  void windows_changed(const ScreenModel&) override {}
  void present(const ScreenModel& model) override;
  void bell() override {}
  void finish(const ScreenModel& model) override;
  void forget() override { shown_valid_ = false; }

  // A new size is found at every present(); after a resize everything is drawn again.
  void resized() override {
    shown_valid_ = false;
    redraw_ = true;
  }
  bool needs_redraw() const override { return redraw_; }
  // The window is smaller than 80x24 (as of the last present()): it shows a notice instead.
  bool too_small() const override { return too_small_; }

  // The cells written to the console so far (for measures and tests).
  uint64_t cells_written() const { return written_; }

 private:
  struct Run {
    int row, first, end;  // the cells [first, end) of a row
  };
  std::vector<Run> changed_runs(const Grid& now, int rows) const;
  void show_notice(platform::Size size);
  static std::vector<Run> merged(std::vector<Run> runs);

  std::unique_ptr<platform::CellScreen> screen_;
  Grid shown_{};
  bool shown_valid_ = false;
  int origin_x_ = 0, origin_y_ = 0;
  bool too_small_ = false;
  bool redraw_ = false;  // resized since the last present()
  uint64_t written_ = 0;
};

}  // namespace console
