// The last resort on every system: std::exit and std::terminate give the terminal back too.
#include <cstdlib>
#include <exception>

#include "platform/terminal.h"

namespace platform {
namespace {

void restore_at_exit() { restore_modes(true); }

[[noreturn]] void restore_and_terminate() {
  restore_modes(true);
  std::abort();
}

}  // namespace

void arm_exit_hooks() {
  static bool armed = false;
  if (armed) return;
  armed = true;
  std::atexit(restore_at_exit);
  std::set_terminate(restore_and_terminate);
}

}  // namespace platform
