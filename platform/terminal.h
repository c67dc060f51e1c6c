// The reader's terminal as the operating system has it: whether a descriptor is one and its size,
// the signals that end, stop, continue or resize the program, the terminal's modes (saved once and
// put back on every way out), and the wait for input or a signal.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// --- What a descriptor is ---

bool is_terminal(int fd);

// A terminal's size in cells; 0 x 0 when `fd` is none or does not say.
struct Size {
  int cols = 0;
  int rows = 0;
};
Size terminal_size(int fd);

// `fd` is not open (the program was started with it closed).
bool is_closed(int fd);

// --- Signals ---

// Our handlers for the terminating signals, stops and continues (and a new size when `resize`:
// a host terminal). What came is kept for the wait below; nothing is done in the handler.
void install_signals(bool resize);

// A terminating signal has come: nothing more is written that could block.
bool terminating();

// What a signal that came asks of the program.
enum class SignalKind {
  resize,     // the terminal has a new size
  stop,       // stopped from outside: give the terminal back, stop, come back (suspend_terminal)
  resume,     // continued after a stop
  terminate,  // end now, with status 128 + number
};
struct Signal {
  SignalKind kind;
  int number;
};

// The next signal that came since it was last asked; false when there is none.
bool take_signal(Signal& signal);

// --- Modes ---

// std::exit and std::terminate give the terminal back too (armed once a process).
void arm_exit_hooks();

// Raw input on `fd` when it is a terminal; its modes as they were are kept for the way out. A
// program started in the background waits (stopped, as job control stops it) until it is in the
// foreground before it reads or sets the modes.
void enter_raw_mode(int fd);

// The host terminal on `fd`: `give_back` (kept as a copy; set again when it changes) resets its
// colours and cursor on a way out that did not finish the screen, and goes out before `stopping`
// when the program is stopped.
void set_host(int fd, std::string_view give_back, std::string_view stopping);

// Gives the terminal back: its modes as they were, the output's flags, the signals' old handlers.
// With `emergency`, also the host's give-back bytes (std::exit, std::terminate); after a
// terminating signal those bytes only where they cannot block.
void restore_modes(bool emergency);

// Stopped from outside: the terminal goes back to the shell as it was, the program stops, and
// this returns once continued (with raw mode set again).
void suspend_terminal();

// Continued after a stop (ours, or one no program sees): raw mode is set again.
void resume_terminal();

// --- Waiting for input ---

// What the wait looks for on the input.
enum class Listen {
  input,    // bytes to read (an end or an error counts: a read says which)
  hang_up,  // only the peer's hang-up (the queue is full: nothing is read)
  nothing,  // signals only
};

// What the wait found.
struct Ready {
  bool failed = false;    // the wait itself failed (not interrupted): the input is no use
  bool readable = false;  // a read would not block
  bool hung_up = false;   // the peer hung up or the input is in error
  bool closed = false;    // the input is no open descriptor
  bool signal = false;    // a signal came (take_signal)
};

// Waits up to `timeout_ms` (negative: as long as it takes; 0: not at all) for what `listen`
// says on `fd`, or a signal.
Ready wait(int fd, Listen listen, int timeout_ms);

// Reads what `fd` has, at most `most` bytes: the number read; 0 at its end or when it failed
// (the terminal hung up); -1 when interrupted or nothing is there after all.
long read_input(int fd, char* buf, std::size_t most);

}  // namespace platform
