// A remote caller's connection on POSIX: sockets inherited from inetd, socat or a board, syslog,
// files opened with O_NOFOLLOW and O_NONBLOCK.
#include "platform/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The socket `fd` is a stream connected to a peer: not listening, not a datagram socket.
bool connected_stream(int fd) {
  int type = 0, listening = 0;
  socklen_t size = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
    return false;
  // getsockopt writes the length it used back into `size`, so it is set again before the next
  // call.
  size = sizeof listening;
  if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening) return false;
  sockaddr_storage peer{};
  socklen_t peer_size = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0;
}

}  // namespace

HandleKind handle_kind(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == -1) return HandleKind::missing;
  return S_ISSOCK(st.st_mode) && connected_stream(fd) ? HandleKind::connection : HandleKind::other;
}

bool serial_on_standard_io() { return true; }

Peer peer_of(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  Peer peer;
  // A handle that is no socket or has no peer gives the default Peer: kind none, an empty host,
  // port 0.
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return peer;
  char host[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return {Peer::Kind::inet, host, ntohs(in->sin_port)};
  }
  if (addr.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    return {Peer::Kind::inet6, host, ntohs(in6->sin6_port)};
  }
  if (addr.ss_family == AF_UNIX) peer.kind = Peer::Kind::local;
  return peer;
}

void send_once(int fd, std::string_view bytes, bool wait) {
  // MSG_DONTWAIT holds for this one call, so the descriptor's own flags, shared with every process
  // that inherited it, stay as they are.
  ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT));
  if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data(), bytes.size());
}

long read_within(int fd, char* buf, std::size_t most, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so signals cannot stretch the wait: with 1000 ms, an interruption
  // after 300 leaves about 700 for the next poll.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Less than a whole millisecond left rounds down to 0 and counts as expired; a timeout of 0
    // gives -1 without a poll.
    if (left <= 0) return -1;
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;
    ssize_t n = ::read(fd, buf, most);
    // A hang-up wakes poll as well; end of file and a read error both come back as 0.
    return n < 0 ? 0 : n;
  }
}

FileRead read_regular_file(const std::string& path, std::size_t most,
                           const std::function<bool(const std::string&)>& follow,
                           std::string& text, std::string& error) {
  // Not blocking on a FIFO, not reading a device.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
  int fd = ::open(path.c_str(), kFlags);
  // O_NOFOLLOW turns a link as the last part into ELOOP. `follow` is asked about the fully
  // resolved path, and a link that resolves to nothing is refused without asking.
  if (fd < 0 && errno == ELOOP) {
    char* target = ::realpath(path.c_str(), nullptr);
    const bool followed = target && follow(target);
    // The same flags again, so a link put at the resolved path meanwhile fails the open instead of
    // being followed.
    if (followed) fd = ::open(target, kFlags);
    std::free(target);
    if (!followed) return FileRead::link_refused;
  }
  if (fd < 0) {
    error = std::strerror(errno);
    return FileRead::failed;
  }
  struct stat st{};
  FileRead result = FileRead::ok;
  // The checks look at the open descriptor, not the path, so they hold for the very file that is
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = FileRead::not_regular;
  } else if (static_cast<size_t>(st.st_size) > most) {
    result = FileRead::too_large;
  } else {
    char buf[4096];
    ssize_t n;
    // What `text` already holds counts toward the limit, which also ends the reading of a file
    // that keeps growing after the size check.
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() <= most)
      text.append(buf, static_cast<size_t>(n));
    if (n < 0) {
      error = std::strerror(errno);
      result = FileRead::failed;
    }
  }
  ::close(fd);
  return result;
}

long long file_size(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

bool writable_folder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool has_system_log() { return true; }
// openlog may keep the pointer to the name rather than a copy, so the name must outlive the log; a
// literal does.
void open_system_log() { ::openlog("quillpost", LOG_PID, LOG_DAEMON); }
void system_log(const std::string& text) { ::syslog(LOG_INFO, "%s", text.c_str()); }
void close_system_log() { ::closelog(); }

bool system_log_reachable(const std::string& socket_path) {
  sockaddr_un addr{};
  // An equal length is refused too, to leave room for the terminating null.
  if (socket_path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // A socket takes connections only from its own type, so both are tried; connecting writes no log
  // line.
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (ok) return true;
  }
  return false;
}

void append_whole(int fd, std::string_view bytes) {
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  if (n <= 0 || static_cast<size_t>(n) == bytes.size()) return;
  const off_t end = ::lseek(fd, 0, SEEK_CUR);  // after this write's bytes (O_APPEND)
  struct stat st {};
  // If 30 bytes of an 80-byte line went into a file of 1000, `end` and the size are both 1030 and
  // the file goes back to 1000. A larger size means another writer's bytes follow, so nothing is
  // cut.
  if (end >= n && ::fstat(fd, &st) == 0 && st.st_size == end) (void)!::ftruncate(fd, end - n);
}

int open_log_file(const std::string& path, std::string& error) {
  // O_NONBLOCK makes opening a FIFO without a reader fail at once instead of waiting for one; a
  // FIFO that has a reader opens and is turned away by the fstat check below.
  int fd = ::open(path.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK,
                  0640);
  struct stat st {};
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return -1;
  }
  return fd;
}

void close_handle(int fd) { ::close(fd); }

long process_id() { return ::getpid(); }

bool local_time(std::time_t when, std::tm& out) { return ::localtime_r(&when, &out) != nullptr; }

}  // namespace platform
