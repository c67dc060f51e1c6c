// What the terminal's parts share inside the console: the signals that came, the terminal's modes
// and how they are put back on every way out, and how bytes reach the output. Only console/'s
// terminal files include this; the rest of the program sees console/terminal.h.
#pragma once

#include <chrono>
#include <string_view>

namespace console {

// --- Signals and terminal modes (tty.cpp) ---

// Our handlers for the terminating signals, stops and continues (and a new size when `winch`:
// a host terminal). Their numbers go into a pipe the key source polls.
void install_signals(bool winch);

// The pipe's end the key source polls for signals; -1 when there is none.
int signal_fd();

// A terminating signal has come: nothing more is written that could block.
bool terminating();

// std::exit and std::terminate give the terminal back too (armed once a process).
void arm_exit_hooks();

// Raw input on `fd` when it is a terminal; its modes as they were are kept for the way out.
void enter_raw_mode(int fd);

// The host terminal on `fd`, whose SGR and cursor the last resort resets.
void set_host_fd(int fd);

// Gives the terminal back: termios as it was, the output's flags, the signals' old handlers.
// With `emergency`, also the SGR reset and visible cursor that finish() would have sent.
void restore_modes(bool emergency);

// Stopped from outside: the terminal goes back to the shell, the program stops, and this returns
// once continued (with raw mode set again).
void suspend_terminal();

// Continued after a stop: raw mode is set again.
void resume_terminal();

// --- Writes (writer.cpp) ---

// A new session's writes: nothing lost yet, no stall limit, no socket.
void start_writes();

// A remote caller's output on `fd`: never waited on (a socket is sent to without waiting, another
// descriptor made non-blocking until restore_modes), and lost after `stall_ms` without progress
// or when a write still waits at `end`.
void bound_writes(int fd, int stall_ms, std::chrono::steady_clock::time_point end);

// A write has failed (the reader gone, the terminal hung up): nothing more is written.
bool output_lost();

// Writes all of `data` to `fd` within the session's write policy (see bound_writes).
void write_all(int fd, std::string_view data);

// The remote output's file status flags as they were before bound_writes.
void give_back_flags();

}  // namespace console
