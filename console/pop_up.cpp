// The pop-up guard, on the console's region and screen saves.
#include "console/pop_up.h"

#include <exception>
#include <string>

#include "console/console.h"

namespace console {

// Construction takes the snapshot and put_back, called directly or by the destructor, replays it
// at most once; whether whole_ is set picks between a full model and a region with its window,
// attribute and cursor.
PopUp::PopUp(Rect area) : exceptions_(std::uncaught_exceptions()), area_(area) {
  const ScreenModel& m = screen();
  window_ = m.window();
  attr_ = m.window_attr();
  row_ = m.cursor_row();
  col_ = m.cursor_col();
  // Both edges are inclusive, at two bytes a cell: columns 1-80 by rows 1-25 take 4000 bytes.
  covered_.assign(static_cast<size_t>(area.right - area.left + 1) *
                      static_cast<size_t>(area.bottom - area.top + 1) * 2,
                  0);
  save_region(area.left, area.top, area.right, area.bottom, covered_.data());
}

PopUp::PopUp(WholeScreen)
    : exceptions_(std::uncaught_exceptions()), whole_(std::make_unique<ScreenModel>(save_screen())) {}

PopUp::~PopUp() {
  // Comparing with the count at construction, not with zero, still restores a pop-up opened and
  // closed normally during unwinding.
  if (std::uncaught_exceptions() == exceptions_) put_back();
}

void PopUp::put_back() {
  if (!up_) return;
  up_ = false;
  if (whole_) {
    restore_screen(*whole_);
    return;
  }
  restore_region(area_.left, area_.top, area_.right, area_.bottom, covered_.data());
  set_window(window_.left, window_.top, window_.right, window_.bottom);
  // Bit 7 travels with the foreground: 0x9F gives text colour 0x8F and background 1.
  set_text_color(attr_ & 0x8F);
  set_text_background((attr_ >> 4) & 7);
  show_text("\x1B[" + std::to_string(row_) + ";" + std::to_string(col_) + "H");
}

}  // namespace console
