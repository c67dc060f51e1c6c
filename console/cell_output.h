// A console drawn cell by cell (the Windows console): the model's glyphs as Unicode, its
// attributes as the console's (the bit order is the PC's), only the runs of cells that changed
// since the last frame (joined where a tenth more cells saves calls), the 80x25 screen centred in
// a larger window.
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

class CellOutput : public Output {
 public:
  explicit CellOutput(std::unique_ptr<platform::CellScreen> screen);

  void stream(std::string_view) override {}  // the model holds it
  void windows_changed(const ScreenModel&) override {}
  void present(const ScreenModel& model) override;
  void bell() override {}
  void finish(const ScreenModel& model) override;
  void forget() override { shown_valid_ = false; }

  // The cells written to the console so far (for measures and tests).
  uint64_t cells_written() const { return written_; }

 private:
  struct Run {
    int row, first, end;  // the cells [first, end) of a row
  };
  std::vector<Run> changed_runs(const Grid& now) const;
  static std::vector<Run> merged(std::vector<Run> runs);

  std::unique_ptr<platform::CellScreen> screen_;
  Grid shown_{};
  bool shown_valid_ = false;
  int origin_x_ = 0, origin_y_ = 0;
  uint64_t written_ = 0;
};

}  // namespace console
