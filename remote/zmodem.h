// Downloads for remote callers: a saved file sent by ZMODEM with lrzsz's sz, run as a child whose
// bytes are relayed through the connection's protocol (telnet escaping holds), and the caller's
// bytes to it, until it ends or the caller cancels.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/terminal.h"

namespace remote {

class Telnet;

// The sz program on PATH, or "" when it is not installed.
std::string find_sz();

struct Connection {
  int in_fd = 0, out_fd = 1;
  std::shared_ptr<Telnet> telnet;  // null: bytes as they are
  // The caller's time is up then: a transfer still going is ended (max(): never).
  std::chrono::steady_clock::time_point end = std::chrono::steady_clock::time_point::max();
  // The session's idle limit (zero: none). A transfer is ended, as a cancel is, when the caller
  // sends nothing for that long (a receiver answers far sooner), and when the whole of it takes
  // longer than twice that plus a second for every 2 KB of the file: bytes that only keep a
  // stalled transfer open do not keep it for ever.
  std::chrono::steady_clock::duration idle{};
};

// Sends `path` to the caller with the sz at `sz`; returns when sz has ended (the transfer done,
// failed or cancelled with Ctrl-X five times), when a bound ends it (the idle bounds above; the
// file's size at a 2400 bps line and half a minute; half a minute in which the caller
// acknowledges no more of the file; more requests to start again than a receiver makes), when
// the caller hangs up, or when the program is told to go. The caller is read only as fast as sz
// takes their bytes. When the caller's time is up, sz is ended and so is the session, as the
// instant quit ends it. No shell: sz gets its arguments as a vector; it is never left running.
// Returns what became of the file, as the caller log says it: "sent" (sz ended well), "failed"
// (sz could not start, or ended otherwise), "cancelled", "hang-up", or "no binary" (a telnet
// caller whose client has not agreed to BINARY both ways: sz is not started).
const char* send_file(const std::string& sz, const Connection& connection, const std::string& path);

}  // namespace remote
