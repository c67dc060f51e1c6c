// The host terminal: the model rendered as UTF-8 for today's terminals, only what changed since
// the last frame, the 80x25 screen centred in a larger terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/render.h"
#include "console/screen_model.h"
#include "console/types.h"

namespace console {

// What a terminal too small for the magazine (narrower than 80 or lower than 24) shows instead,
// never wider than the terminal: the sentence when it fits, else a short form with both sizes,
// cut only when even that is too wide.
std::string size_notice(TerminalSize size);

// The host terminal: the model rendered as UTF-8, only what changed since the last frame, one
// write a frame (bells included), the 80x25 screen centred in a larger terminal. On a terminal
// of 24 rows one row of the screen is left out (see row_fit.h).
class TerminalOutput : public SizedOutput {
 public:
  using Sizer = std::function<TerminalSize()>;
  // Told the bytes that leave the terminal to the shell whenever they change (see leave()).
  using LeaveSink = std::function<void(std::string_view)>;
  // `background_erase`: the terminal erases in the current background (see erases_in_background);
  // `glyphs`: UTF-8, or for a terminal that is not, 7-bit bytes with the DEC line set.
  TerminalOutput(Writer write, Sizer size, render::Palette palette, bool background_erase = true,
                 render::Glyphs glyphs = render::Glyphs::utf8, LeaveSink leave_sink = {});

  void stream(std::string_view) override {}  // the model holds it
  void windows_changed(const ScreenModel&) override {}
  void present(const ScreenModel& model) override;
  void bell() override;
  void finish(const ScreenModel& model) override;
  void farewell(std::string_view line) override { farewell_ = line; }

  // Something else wrote on the terminal: the next present() draws everything again.
  void forget() override { size_known_ = false; }
  // The terminal may have changed size: the next present() asks, and draws everything again
  // (recentred) only when the size is not the one drawn for.
  void resized() override { size_asked_ = true; }
  bool needs_redraw() const override { return !size_known_ || size_asked_; }
  // The terminal is smaller than 80x24 (as of the last present()): keys wait until it grows.
  bool too_small() const override { return size_.cols < kCols || size_.rows < kRows - 1; }
  // The row of the screen left out on a terminal of 24 rows (as of the last frame); 0: none.
  int left_out() const { return left_out_; }
  // What gives the terminal back on every way out: its own colours and a visible cursor, then the
  // cursor at the start of a fresh line below the last screen (which stays), for the shell.
  const std::string& leave() const { return leave_; }

 private:
  std::string frame(const ScreenModel& model);
  int choose_left_out(const ScreenModel& model);
  // What brings the terminal from shown_ to `model` less row `left_out`, from `pen`.
  std::string draw(const ScreenModel& model, int left_out, render::Pen& pen, Grid& grid) const;
  // The way out below the screen whose last row is `bottom` (1-based; 0: nothing drawn).
  void set_leave(int bottom);

  Writer write_;
  Sizer size_of_;
  render::Palette palette_;
  bool background_erase_;
  render::Glyphs glyphs_;
  TerminalSize size_;
  bool size_known_ = false;
  bool size_asked_ = false;  // resized() since the last frame: the size is asked again
  bool shown_valid_ = false;  // shown_ is on the terminal
  Grid shown_{};    // what the terminal shows, row by row as shown
  Grid model_{};    // the screen it was drawn from
  bool fit_ = false;  // a terminal of 24 rows: one row left out
  int left_out_ = 0;
  render::Pen pen_;
  std::string bells_;  // BELs rung since the last frame
  std::string farewell_;  // the line said below the last screen (ASCII), once
  int origin_row_ = 0, origin_col_ = 0;
  LeaveSink leave_sink_;
  std::string leave_{kGiveBack};
};

}  // namespace console
