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
// arguments after its name) and the kept reading position, shows the opening screens and runs
// Page One; with `resume` and a kept position it starts straight at that place instead. Ends only
// by ending the program (console::ProgramExit carries the status).
[[noreturn]] void start(std::span<const std::string_view> args, bool resume = false);

// Shows Page One and dispatches its keys; ends only by ending the program.
[[noreturn]] void page_one_loop();

// The closing screens on the regular way out, then the colour reset.
void closing_screens();

// A menu key in upper case: letters are accepted in either case.
inline uint8_t upper_key(uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - ('a' - 'A')) : key;
}

// The keys every menu handles itself: a zero byte (F1 shows help page `help_page`, F3 the search
// window), "I" (instant quit) and "Q" (the closing sequence, then the end; `reset_again` writes the
// colour reset once more first, as Page One does). True when `key` was one of them.
bool menu_key(uint8_t key, int help_page, bool reset_again);

}  // namespace shell
