// The program shell: start-up, Page One and the closing sequence.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

// 1 when the issue was started with "/0": no opening screens, no first two closing screens, and
// every function and cursor-block key switched off.
extern int16_t quick_mode;

// Runs the magazine on the installed console: reads the "/0" switch from `args` (the program's
// arguments after its name), shows the opening screens and runs Page One. Ends only by ending the
// program (console::ProgramExit carries the status).
[[noreturn]] void start(std::span<const std::string_view> args);

// Shows Page One and dispatches its keys; ends only by ending the program.
[[noreturn]] void page_one_loop();

// The closing screens on the regular way out, then the colour reset.
void closing_screens();

}  // namespace shell
