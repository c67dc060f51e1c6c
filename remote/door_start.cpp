// Start-up from a BBS door's drop file: the caller, their time, and the connection it names.
#include <cstdio>
#include <optional>

#include "platform/connection.h"
#include "remote/dropfile.h"
#include "remote/setup_steps.h"

namespace remote {
namespace {

// Takes the telnet connection the drop file names into `host`. Returns 0, or 2 after saying
// what is wrong.
int take_connection(const std::string& path, int handle, console::HostOptions& host) {
  const platform::HandleKind kind = platform::handle_kind(handle);
  if (kind == platform::HandleKind::missing) {
    std::fprintf(stderr,
                 "quillpost: the drop file %s names connection %d, which this program was not "
                 "given\n",
                 path.c_str(), handle);
    return 2;
  }
  // A telnet connection is a connected stream socket; anything else under that number (a log
  // the board left open, a terminal, its listening socket, a datagram socket) would get the
  // caller's screens and be read as their keys, or end the door at once.
  if (kind != platform::HandleKind::connection) {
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
  if (drop->comm_type == 1 && !platform::serial_on_standard_io()) {
    std::fprintf(stderr,
                 "quillpost: the drop file %s names a serial port, which this build cannot "
                 "drive (comm type 2, telnet, or 0, local, can)\n",
                 path.c_str());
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
