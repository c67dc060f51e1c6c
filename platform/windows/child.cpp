// Child processes on Windows: none are started for a caller (sz is a POSIX program, and the
// editions draw in this process); select waits on sockets.
#include "platform/child.h"

#include <thread>

#include "platform/windows/system.h"

namespace platform {

bool starts_children() { return false; }

std::string find_program(const std::string&) { return ""; }

Child::Child(const std::string&, const std::vector<std::string>&, const std::string&) {}
Child::~Child() = default;
void Child::close_to_child() {}
void Child::close_from_child() {}
bool Child::reap(std::chrono::steady_clock::duration) { return false; }

std::size_t usable_cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

// No copies of this process: every job is the caller's to do.
std::vector<Work> run_in_workers(std::size_t, std::size_t n,
                                 const std::function<std::string(std::size_t)>&) {
  return std::vector<Work>(n);
}

bool wait_any(Watched* handles, std::size_t count, int timeout_ms) {
  fd_set in, out;
  FD_ZERO(&in);
  FD_ZERO(&out);
  for (std::size_t i = 0; i < count; ++i) {
    fd_set* set = handles[i].want == Watched::For::output ? &out : &in;
    FD_SET(static_cast<SOCKET>(handles[i].fd), set);
  }
  timeval t{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  if (::select(0, &in, &out, nullptr, timeout_ms < 0 ? nullptr : &t) < 0) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto s = static_cast<SOCKET>(handles[i].fd);
    handles[i].ready = FD_ISSET(s, handles[i].want == Watched::For::output ? &out : &in);
    handles[i].hung_up = false;
  }
  return true;
}

long write_some(int fd, std::string_view data) {
  DWORD put = 0;
  if (!::WriteFile(windows::handle_of(fd), data.data(), static_cast<DWORD>(data.size()), &put,
                   nullptr))
    return 0;
  return static_cast<long>(put);
}

}  // namespace platform
