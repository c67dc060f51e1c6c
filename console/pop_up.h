// One way for our own pop-ups to come up over the screen and go again: a guard that saves what
// the pop-up covers when it comes up and puts it back when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/screen_model.h"

namespace console {

class PopUp {
 public:
  // Over `area`: saves its cells, the text window, the window's pen and the cursor.
  explicit PopUp(Rect area);

  // Over the whole screen, and everything the screen model holds (the stream's pen as well): for
  // a pop-up from which the reader may go on to read other screens.
  struct WholeScreen {};
  explicit PopUp(WholeScreen);

  // Puts back what was saved, unless the program is ending (unwinding to main), when the last
  // screen stays where the reader saw it.
  ~PopUp();
  PopUp(const PopUp&) = delete;
  PopUp& operator=(const PopUp&) = delete;

  // Puts back what was saved (once). The cursor goes back through the stream, which moves a
  // remote caller's cursor with the model's.
  void put_back();

  // Leaves the screen as it is: nothing is put back.
  void keep() { up_ = false; }

 private:
  bool up_ = true;
  int exceptions_;  // uncaught exceptions when the pop-up came up
  Rect area_{};
  std::vector<uint8_t> covered_;
  Rect window_{};
  uint8_t attr_ = 0;
  int row_ = 1, col_ = 1;
  std::unique_ptr<ScreenModel> whole_;  // the whole screen, for a WholeScreen pop-up
};

}  // namespace console
