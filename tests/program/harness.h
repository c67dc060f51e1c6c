// Runs the whole magazine in-process on a scripted console: keys arrive in batches, one batch
// each time the program waits; every byte written, every screen waited on, and the exit are
// recorded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/plain.h"
#include "console/screen_model.h"
#include "../support/read_file.h"
#include "../support/screen_of.h"

namespace harness {

// DOS key bytes of the extended keys: a zero byte and the scan code.
std::string ext(int scan_code);
inline const std::string kF1 = ext(59), kF2 = ext(60), kF3 = ext(61), kHome = ext(71),
                         kPgUp = ext(73), kEnd = ext(79), kPgDn = ext(81), kAltX = ext(45),
                         kCtrlF1 = ext(94);
inline const std::string kEsc = "\x1B", kEnter = "\r", kBackspace = "\b";

struct Run {
  int status = -1;
  console::ExitReason reason = console::ExitReason::quit;
  std::string bytes;                         // the ANSI stream, as it left the program
  std::vector<console::ScreenModel> frames;  // the screen at every wait for a key
  std::vector<console::ScreenModel> window_frames;  // the screen after each run of window operations
  console::ScreenModel final_screen;         // the screen when the program ended
  std::vector<size_t> bytes_at_wait;         // bytes.size() at every wait
  unsigned bells = 0;
  int batches_used = 0;                      // how many key batches the program asked for
  std::string plain;                         // what the plain-lines path wrote (run_plain only)
  std::vector<size_t> plain_at_wait;         // plain.size() after every wait
};

// Runs the program with `args` (not counting its name); each batch is released when the program
// waits with nothing typed ahead. After the last batch, the input ends.
Run run(std::vector<std::string> args, std::vector<std::string> batches);

// Runs the program without "/0" (function keys on), passes both opening screens, and drops their
// two frames: frames[0] is Page One.
Run run_from_page_one(std::vector<std::string> batches);

// Runs `body` on the scripted console instead of the whole program.
Run run_fn(const std::function<void()>& body, std::vector<std::string> batches);

// As run, with the plain-lines output path beside the recording: its bytes go to Run::plain.
Run run_plain(std::vector<std::string> args, std::vector<std::string> batches,
              console::PlainOptions options = {});

// True when `frame` shows exactly the cells a fresh console shows after show_screen(text).
bool shows(const console::ScreenModel& frame, std::string_view text);

// `text` as it leaves the program: every LF as CR LF.
std::string as_sent(std::string_view text);

using support::read_file;

// The screen a fresh console shows after show_screen(text).
using support::screen_of;

// The navigation prompt under every article and bulletin page.
inline const std::string kPrompt =
    "\n   <D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article";

// True when `frame` shows exactly `page` with the navigation prompt under it.
bool shows_page(const console::ScreenModel& frame, std::string_view page);

// A fresh temporary directory that is the working directory while the object lives; it is
// removed, with whatever was saved into it, afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_, home_;
};

// Points XDG_STATE_HOME at a fresh folder while the object lives, so the reading position is read
// from and kept there. Outside such a scope the whole-program tests see a folder that does not
// exist: the position of whoever runs the tests never comes in.
class StateDir {
 public:
  StateDir();
  ~StateDir();
  StateDir(const StateDir&) = delete;
  StateDir& operator=(const StateDir&) = delete;
  const std::string& path() const { return path_; }
  std::string position_file() const { return path_ + "/quillpost/position"; }

 private:
  std::string path_;
};

}  // namespace harness
