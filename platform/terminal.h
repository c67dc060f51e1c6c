// The reader's terminal as the operating system has it: whether a descriptor is one and its size,
// the signals that end, stop, continue or resize the program, the terminal's modes (saved once and
// put back on every way out), and the wait for input or a signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  interrupt,  // the Ctrl-C key, where the system reports it as an event: ends as the key does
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

// --- A console that gives key records (the Windows console) ---

// One key event as the console reports it.
struct KeyRecord {
  bool down = true;          // pressed (a release gives nothing but an Alt+keypad character)
  uint16_t repeat = 1;       // times the key repeated
  uint16_t virtual_key = 0;  // the key's VK_ code
  uint16_t scan = 0;         // the keyboard's scan code (the PC's, as DOS read them)
  char16_t unicode = 0;      // the character it types, 0 when none
  uint32_t control = 0;      // the Shift, Ctrl, Alt and lock keys held (the console's bits)
};

// The console's bits in KeyRecord::control.
namespace control {
inline constexpr uint32_t kRightAlt = 0x01, kLeftAlt = 0x02, kRightCtrl = 0x04, kLeftCtrl = 0x08,
                          kShift = 0x10;
}  // namespace control

// The virtual key codes the magazine reads.
namespace vk {
inline constexpr uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kMenu = 0x12, kEscape = 0x1B,
                          kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25,
                          kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E,
                          kF1 = 0x70, kF12 = 0x7B;
}  // namespace vk

// `fd` gives key records rather than bytes (a console's input); false where there is none.
bool gives_key_records(int fd);

// Reads what key records `fd` has, at most `most`, never waiting: the number read; 0 when the
// input failed; -1 when it held only other events (a new size among them is a resize signal).
long read_key_records(int fd, KeyRecord* out, std::size_t most);

// --- A console drawn cell by cell (the Windows console) ---

// One cell as the console keeps it: a UTF-16 glyph and the PC's attribute byte (blue 1, green 2,
// red 4, bright 8; the same again, times 16, for the background).
struct Cell {
  char16_t glyph = u' ';
  uint8_t attr = 0x07;
};

class CellScreen {
 public:
  virtual ~CellScreen() = default;
  // The window's size in cells.
  virtual Size size() = 0;
  // Puts `count` cells at column `x`, row `y` of the window (0-based).
  virtual void draw(int x, int y, const Cell* cells, int count) = 0;
  virtual void cursor(int x, int y, bool visible) = 0;
};

// `fd` is a console drawn cell by cell.
bool is_cell_console(int fd);

// The console on `fd` drawn cell by cell, set up for the magazine: its 16 colours set to `colours`
// (0xRRGGBB by the PC's colour number), the window and buffer 80x25 in a console of its own; its
// size, colours, code page, modes and cursor kept for restore_modes. Null where `fd` is no such
// console.
std::unique_ptr<CellScreen> open_cell_screen(int fd, const uint32_t (&colours)[16]);

}  // namespace platform
