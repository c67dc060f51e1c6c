// The program shell: start-up, Page One and the closing sequence.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

// Runs the magazine on the installed console: reads the "/0" switch from `args` (the program's
// arguments after its name) and the kept reading position, shows the opening screens and runs
// Page One; with `resume` and a kept position it starts straight at that place instead. Ends only
// by ending the program (console::ProgramExit carries the status).
[[noreturn]] void start(std::span<const std::string_view> args, bool resume = false);

// Shows Page One and dispatches its keys; ends only by ending the program.
[[noreturn]] void page_one_loop();

// The closing screens on the regular way out, then the colour reset.
void closing_screens();

// The keys every menu handles itself: a zero byte (F1 shows help page `help_page`, F3 the search
// window), "I" (instant quit) and "Q" (the closing sequence, then the end; `reset_again` writes the
// colour reset once more first, as Page One does). True when `key` was one of them.
bool menu_key(uint8_t key, int help_page, bool reset_again);

}  // namespace shell
