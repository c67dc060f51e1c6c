// The writer: every output path's bytes reach their descriptor here, within the session's write
// policy (a remote caller's writes never wait, and a caller who stops reading is noticed).
#include "platform/output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

#include "platform/terminal.h"

namespace platform {
namespace {

bool g_output_lost = false;  // a write to the output failed: the reader is gone
bool g_stalled = false;      // ... because it made no progress for the stall limit
int g_stall_ms = -1;  // a write waiting this long without progress loses the reader (-1: never)
// A write still waiting at this time loses the reader: the session's time is over.
std::chrono::steady_clock::time_point g_write_end = std::chrono::steady_clock::time_point::max();
int g_socket_out = -1;  // a remote caller's socket: written without waiting, its flags untouched

// A remote caller's output made non-blocking: its file status flags as they were. They belong
// to the open file, shared with whoever handed it over (inetd, a board), so they go back.
int g_nonblock_fd = -1;
int g_saved_flags = 0;

}  // namespace

void start_writes() {
  g_output_lost = false;
  g_stalled = false;
  g_stall_ms = -1;
  g_write_end = std::chrono::steady_clock::time_point::max();
  g_socket_out = -1;
}

void bound_writes(int fd, int stall_ms, std::chrono::steady_clock::time_point end) {
  // A caller who stops reading must not hold the program in a write for ever.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) {
    g_socket_out = fd;
  } else if (int flags = ::fcntl(fd, F_GETFL); flags >= 0 && g_nonblock_fd < 0) {
    g_nonblock_fd = fd;
    g_saved_flags = flags;
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  g_stall_ms = stall_ms;
  g_write_end = end;
}

void give_back_flags() {
  if (g_nonblock_fd >= 0) {
    ::fcntl(g_nonblock_fd, F_SETFL, g_saved_flags);
    g_nonblock_fd = -1;
  }
}

bool output_lost() { return g_output_lost; }
bool output_stalled() { return g_stalled; }

// Once a terminating signal has come nothing more is written (so nothing can block on a reader
// that does not read); once a write has failed (the reader gone, the terminal hung up) nothing
// more is written and the key source ends the program. A remote caller's writes never wait (a
// socket is sent to without waiting, another descriptor is made non-blocking), so a caller who
// stops reading is noticed: after g_stall_ms without progress the reader counts as gone.
void write_output(int fd, std::string_view data) {
  auto progress = std::chrono::steady_clock::now();
  while (!data.empty() && !terminating() && !g_output_lost) {
    ssize_t n = fd == g_socket_out
                    ? ::send(fd, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                    : ::write(fd, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
      progress = std::chrono::steady_clock::now();
    } else if (n < 0 && errno == EINTR) {
      continue;  // the loop looks at terminating() again
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto now = std::chrono::steady_clock::now();
      auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - progress);
      // A reader who takes a byte now and then makes progress, but not past the session's end.
      if ((g_stall_ms >= 0 && waited.count() >= g_stall_ms) || now >= g_write_end) {
        g_output_lost = g_stalled = true;
        break;
      }
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      g_output_lost = true;
    }
  }
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace platform
