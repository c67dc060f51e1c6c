// Start-up from a BBS door's drop file: the caller, their time, and the connection it names.
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>

#include "remote/dropfile.h"
#include "remote/setup_steps.h"

namespace remote {
namespace {

// The socket `fd` is a stream connected to a peer: not listening, not a datagram socket.
bool connected_stream(int fd) {
  int type = 0, listening = 0;
  socklen_t size = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) return false;
  size = sizeof listening;
  if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening) return false;
  sockaddr_storage peer{};
  socklen_t peer_size = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0;
}

// Takes the telnet connection the drop file names into `host`. Returns 0, or 2 after saying
// what is wrong.
int take_connection(const std::string& path, int handle, console::HostOptions& host) {
  struct stat st {};
  if (::fstat(handle, &st) == -1) {
    std::fprintf(stderr,
                 "quillpost: the drop file %s names connection %d, which this program was not "
                 "given\n",
                 path.c_str(), handle);
    return 2;
  }
  // A telnet connection is a connected stream socket; anything else under that number (a log
  // the board left open, a terminal, its listening socket, a datagram socket) would get the
  // caller's screens and be read as their keys, or end the door at once.
  if (!S_ISSOCK(st.st_mode) || !connected_stream(handle)) {
    std::fprintf(stderr,
                 "quillpost: the drop file %s names connection %d, which is not a network "
                 "connection to a caller\n",
                 path.c_str(), handle);
    return 2;
  }
  host.in_fd = host.out_fd = handle;
  return 0;
}

}  // namespace

int take_drop_file(const std::string& path, console::HostOptions& host, Start& start) {
  std::string error;
  std::optional<DropFile> drop = read_drop_file(path, error);
  if (!drop) {
    std::fprintf(stderr, "quillpost: cannot use the drop file %s: %s\n", path.c_str(),
                 error.c_str());
    return 2;
  }
  if (drop->telnet_socket()) {
    if (int failed = take_connection(path, drop->handle, host)) return failed;
    start.telnet = true;
  }
  // An ASCII-only terminal gets lines of plain text.
  if (!drop->ansi) host.plain = host.ascii = true;
  start.time_left = drop->seconds_left;
  start.policy.caller = drop->caller();
  start.node = drop->node;
  return 0;
}

}  // namespace remote
