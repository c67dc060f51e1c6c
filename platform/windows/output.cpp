// The writer on Windows: a console is written in UTF-16 (the bytes are UTF-8 text: plain lines), a
// socket is sent to once select says it takes bytes, anything else (a pipe, a file) with WriteFile,
// which translates nothing: the CP437 stream goes out byte for byte.
#include "platform/output.h"

#include <algorithm>
#include <chrono>

#include "platform/terminal.h"
#include "platform/windows/system.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using windows::handle_of;

bool g_output_lost = false;
bool g_stalled = false;
int g_stall_ms = -1;
Clock::time_point g_write_end = Clock::time_point::max();

// Writes what the handle takes of `data`: the number written, 0 when it failed.
long write_handle(int fd, std::string_view data) {
  const auto size = static_cast<DWORD>(std::min<size_t>(data.size(), 1 << 20));
  if (windows::is_socket(fd)) {
    // A board's inherited socket may not be one to Winsock (wine): WriteFile then.
    const int n = ::send(static_cast<SOCKET>(fd), data.data(), static_cast<int>(size), 0);
    if (n >= 0) return n;
    if (::WSAGetLastError() != WSAENOTSOCK) return 0;
  }
  DWORD put = 0;
  return ::WriteFile(handle_of(fd), data.data(), size, &put, nullptr) ? static_cast<long>(put) : 0;
}

// A socket takes bytes within `ms` (false also when select cannot tell: the write then waits).
bool socket_writable(int fd, int ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(static_cast<SOCKET>(fd), &set);
  timeval t{ms / 1000, (ms % 1000) * 1000};
  const int n = ::select(0, nullptr, &set, nullptr, &t);
  return n != 0;
}

}  // namespace

void start_writes() {
  g_output_lost = false;
  g_stalled = false;
  g_stall_ms = -1;
  g_write_end = Clock::time_point::max();
}

void bound_writes(int, int stall_ms, std::chrono::steady_clock::time_point end) {
  g_stall_ms = stall_ms;
  g_write_end = end;
}

void give_back_flags() {}

bool output_lost() { return g_output_lost; }
bool output_stalled() { return g_stalled; }

void write_output(int fd, std::string_view data) {
  if (data.empty() || terminating() || g_output_lost) return;
  if (windows::is_console(fd)) {
    const std::wstring text = windows::wide(data);
    DWORD put = 0;
    if (!::WriteConsoleW(handle_of(fd), text.data(), static_cast<DWORD>(text.size()), &put,
                         nullptr))
      g_output_lost = true;
    return;
  }
  auto progress = Clock::now();
  while (!data.empty() && !terminating() && !g_output_lost) {
    if (windows::is_socket(fd) && !socket_writable(fd, 100)) {
      const auto now = Clock::now();
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - progress);
      if ((g_stall_ms >= 0 && waited.count() >= g_stall_ms) || now >= g_write_end)
        g_output_lost = g_stalled = true;
      continue;
    }
    const long n = write_handle(fd, data);
    if (n <= 0) {
      g_output_lost = true;
    } else {
      data.remove_prefix(static_cast<size_t>(n));
      progress = Clock::now();
    }
  }
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const long n = write_handle(fd, data);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace platform
