// Console services for the rest of the program: the ANSI stream to standard output, keys from
// standard input, and the text-window facility used by the pop-ups. Everything here speaks DOS:
// CP437 bytes, ANSI.SYS sequences, and key codes as a DOS program reads them (a byte, or 0 and a
// scan code).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console/screen_model.h"
#include "console/screen_note.h"

namespace console {

// Why the program ended; the status is what the process exits with.
enum class ExitReason { quit, end_of_input, interrupted, signal };

// Thrown to end the program from anywhere; caught in main, which restores the terminal.
struct ProgramExit {
  int status;
  ExitReason reason;
};

// Ends the program with `status` (0 on both of the magazine's quit paths).
[[noreturn]] void program_exit(int status, ExitReason reason = ExitReason::quit);

// --- the ANSI stream ---------------------------------------------------------------------------
void show_screen(std::string_view text);  // `text`, then one LF
// What show_screen tells the output path about each screen, and window_write about a pop-up's
// text, and how the screens are drawn (see console/screen_note.h); the magazine sets them once
// at start.
void set_describe(std::function<ScreenNote(std::string_view screen)> describe, Reading reading = {});
// A line said before the next screen or change, where lines are said (a save just done); other
// output paths show nothing for it.
void aside(std::string_view line);
void show_text(std::string_view text);    // `text`; LF leaves as CR LF
// A line of its own the program ends with (a remote caller's goodbye, CP437): every output path
// writes it once the last screen has gone out, at the bottom, ended by a line end.
void farewell(std::string_view line);

// Paces the stream like a modem of `bits_per_second` (0: no pacing), showing it as it arrives.
// `sleep` waits that many seconds (the real clock when null).
using Sleep = void (*)(double seconds);
void set_pace(int bits_per_second, Sleep sleep = nullptr);

// --- keys --------------------------------------------------------------------------------------
uint8_t read_key();    // next key byte, waiting; everything shown first
void show_now();       // everything shown, as before a wait
void redraw_all();     // the reader's screen was written by another program: all drawn again
bool key_waiting();    // a key byte is waiting
void flush_typeahead();  // read_key while key_waiting

// --- text windows (1-based coordinates) --------------------------------------------------------
void set_window(int left, int top, int right, int bottom);
void clear_window();
void set_text_color(int c);
void set_text_background(int c);
void window_write(std::string_view text);
// Formats like printf, then window_write. The format is always the caller's constant.
void window_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void window_goto(int col, int row);  // window-relative
uint8_t read_key_echo();             // read_key, then draw the byte as window_write would
void save_region(int left, int top, int right, int bottom, uint8_t* buffer);
// The screen as the program has drawn it (for a pop-up that must put the window, pens and cursor
// back as it found them).
const ScreenModel& screen();
void restore_region(int left, int top, int right, int bottom, const uint8_t* buffer);

// --- the whole screen --------------------------------------------------------------------------
// A copy of the screen as it stands: cells, cursor, pens and window. restore_screen puts all of
// it back; the output path catches up as after a window operation.
ScreenModel save_screen();
void restore_screen(const ScreenModel& saved);

}  // namespace console
