// The terminal on Windows: the console's Ctrl events as signals, its input and output modes saved
// once and put back on every way out, the wait on a console, a pipe or a socket.
#include "platform/terminal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/output.h"
#include "platform/windows/console_state.h"
#include "platform/windows/system.h"

namespace platform {
namespace {

using windows::handle_of;
using windows::is_socket;

// The signal numbers the exit status counts (128 + n), as on POSIX.
constexpr int kInterrupt = 2, kBreak = 21, kHangUp = 1, kTerminate = 15;

std::atomic<int> g_pending{0};       // a Ctrl event's signal, not yet taken
std::atomic<bool> g_resized{false};  // the console reported a new size
std::atomic<bool> g_terminating{false};
HANDLE g_signal_event = nullptr;  // set by the Ctrl handler, waited on with the input

struct Modes {
  bool raw = false;
  int in_fd = -1;
  DWORD saved_input = 0;
  bool signals = false;
};

Modes& modes() {
  static Modes m;
  return m;
}

// Runs on a thread of its own. Ctrl-C (the key, as the console reports it when it does not give
// it as a record) and Ctrl-Break end the program through the wait; closing
// the window, logging off and shutting down leave it no time, so the console goes back here.
BOOL WINAPI on_ctrl(DWORD event) {
  int sig = event == CTRL_C_EVENT       ? kInterrupt
            : event == CTRL_BREAK_EVENT ? kBreak
            : event == CTRL_SHUTDOWN_EVENT ? kTerminate
                                           : kHangUp;
  if (event != CTRL_C_EVENT) g_terminating = true;  // Ctrl-C is a key: the screen may finish
  g_pending = sig;
  if (g_signal_event) ::SetEvent(g_signal_event);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  restore_modes(true);
  return FALSE;  // the system ends the process now
}

// Waits up to `timeout_ms` for `ready` to say yes, a slice at a time, or a signal.
template <typename Ready>
bool poll_slices(int timeout_ms, Ready ready) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(timeout_ms, 0));
  for (;;) {
    if (ready()) return true;
    if (g_pending != 0 || g_resized) return false;
    const ULONGLONG now = ::GetTickCount64();
    if (timeout_ms >= 0 && now >= end) return false;
    DWORD slice = timeout_ms < 0 ? 20 : static_cast<DWORD>(std::min<ULONGLONG>(20, end - now));
    if (g_signal_event) ::WaitForSingleObject(g_signal_event, slice);
    else ::Sleep(slice);
  }
}

// A socket has bytes (or its end) to read within `timeout_ms` (select takes the inherited socket
// of a board, where WSAPoll does not).
bool socket_readable(int fd, int timeout_ms) {
  windows::start_winsock();
  auto s = static_cast<SOCKET>(fd);
  return poll_slices(timeout_ms, [s] {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval none{0, 0};
    return ::select(0, &set, nullptr, nullptr, &none) > 0;
  });
}

// A pipe has bytes or has been closed; a file always has.
bool pipe_readable(HANDLE h, int timeout_ms) {
  if (::GetFileType(h) != FILE_TYPE_PIPE) return true;
  return poll_slices(timeout_ms, [h] {
    DWORD avail = 0;
    return !::PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr) || avail > 0;
  });
}

}  // namespace

bool is_terminal(int fd) { return windows::is_console(fd); }

Size terminal_size(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (is_socket(fd) || !::GetConsoleScreenBufferInfo(handle_of(fd), &info)) return {};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

bool is_closed(int fd) {
  HANDLE h = handle_of(fd);
  return h == nullptr || h == INVALID_HANDLE_VALUE;
}

void install_signals(bool) {
  if (!g_signal_event) g_signal_event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  g_terminating = false;
  g_pending = 0;
  g_resized = false;
  ::SetConsoleCtrlHandler(on_ctrl, TRUE);
  modes().signals = true;
}

bool terminating() { return g_terminating; }

bool take_signal(Signal& signal) {
  if (g_resized.exchange(false)) {
    signal = {SignalKind::resize, 0};
    return true;
  }
  const int sig = g_pending.exchange(0);
  if (sig == 0) return false;
  signal = {sig == kInterrupt ? SignalKind::interrupt : SignalKind::terminate, sig};
  return true;
}

// Raw input on a console: no line editing or echo, Ctrl-C as a key, new sizes reported.
void enter_raw_mode(int fd) {
  Modes& m = modes();
  HANDLE h = handle_of(fd);
  if (m.raw || !windows::is_console(fd) || !::GetConsoleMode(h, &m.saved_input)) return;
  if (::SetConsoleMode(h, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS)) {
    m.raw = true;
    m.in_fd = fd;
  }
}

void set_host(int fd, std::string_view give_back, std::string_view) {
  windows::console_state().host_fd = fd;
  windows::console_state().give_back.assign(give_back);
}

void restore_modes(bool emergency) {
  windows::ConsoleState& c = windows::console_state();
  if (emergency && c.host_fd >= 0 && !output_lost()) write_output(c.host_fd, c.give_back);
  c.host_fd = -1;
  Modes& m = modes();
  if (m.raw) {
    ::SetConsoleMode(handle_of(m.in_fd), m.saved_input);
    m.raw = false;
  }
  windows::restore_console();
  give_back_flags();
  if (m.signals) {
    ::SetConsoleCtrlHandler(on_ctrl, FALSE);
    m.signals = false;
  }
}

// A Windows console is not stopped from outside: nothing to give back or take again.
void suspend_terminal() {}
void resume_terminal() {}

Ready wait(int fd, Listen listen, int timeout_ms) {
  Ready r;
  HANDLE h = handle_of(fd);
  if (listen == Listen::nothing) {
    poll_slices(timeout_ms, [] { return false; });
  } else if (is_socket(fd)) {
    r.readable = socket_readable(fd, timeout_ms);
    if (listen == Listen::hang_up && r.readable) {
      char byte;
      const int n = ::recv(static_cast<SOCKET>(fd), &byte, 1, MSG_PEEK);
      r.hung_up = n == 0 || (n < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK);
    }
  } else if (windows::is_console(fd)) {
    HANDLE both[2] = {h, g_signal_event};
    const DWORD wait_ms = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    const DWORD got = ::WaitForMultipleObjects(g_signal_event ? 2 : 1, both, FALSE, wait_ms);
    r.readable = got == WAIT_OBJECT_0;
    r.failed = got == WAIT_FAILED;
  } else {
    r.readable = pipe_readable(h, timeout_ms);
  }
  r.signal = g_pending != 0 || g_resized;
  return r;
}

long read_input(int fd, char* buf, std::size_t most) {
  const auto size = static_cast<DWORD>(std::min<std::size_t>(most, 1 << 20));
  if (is_socket(fd)) {
    const int n = ::recv(static_cast<SOCKET>(fd), buf, static_cast<int>(size), 0);
    if (n >= 0) return n;
    if (::WSAGetLastError() == WSAEINTR || ::WSAGetLastError() == WSAEWOULDBLOCK) return -1;
    if (::WSAGetLastError() != WSAENOTSOCK) return 0;
  }
  DWORD got = 0;
  if (!::ReadFile(handle_of(fd), buf, size, &got, nullptr)) return 0;
  return static_cast<long>(got);
}

// A console's input buffer (its screen buffer has no input events to count).
bool gives_key_records(int fd) {
  DWORD waiting = 0;
  return !is_socket(fd) && ::GetNumberOfConsoleInputEvents(handle_of(fd), &waiting) != 0;
}

long read_key_records(int fd, KeyRecord* out, std::size_t most) {
  HANDLE h = handle_of(fd);
  DWORD waiting = 0;
  if (!::GetNumberOfConsoleInputEvents(h, &waiting)) return 0;
  INPUT_RECORD records[64];
  DWORD got = 0;
  const DWORD ask = std::min<DWORD>({waiting, 64, static_cast<DWORD>(most)});
  if (ask == 0) return -1;
  if (!::ReadConsoleInputW(h, records, ask, &got)) return 0;
  long keys = 0;
  for (DWORD i = 0; i < got; ++i) {
    if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) g_resized = true;
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
    out[keys++] = {k.bKeyDown != 0, k.wRepeatCount, k.wVirtualKeyCode, k.wVirtualScanCode,
                   static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
  }
  return keys > 0 ? keys : -1;
}

}  // namespace platform
