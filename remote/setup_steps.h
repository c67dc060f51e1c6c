// The steps of a remote session's start-up, which remote::prepare takes in order: the drop file,
// the caller's terminal, and the ways a save reaches the caller and the log.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "console/terminal.h"
#include "remote/session_types.h"
#include "remote/telnet.h"
#include "session/policy.h"

namespace remote {

// What the steps decide between them.
struct Start {
  bool telnet = false;     // the connection speaks telnet
  bool remote = false;     // a caller, not a local reader
  double time_left = -1;   // seconds: the drop file's, or the overall cap; negative: none
  double idle = 0;         // seconds without a key before the caller is asked; 0: never
  int node = 0;            // the door's node
  std::string sz;          // sz's path, for --zmodem
  session::Policy policy;  // the session's policy, filled as the steps go
  std::shared_ptr<Telnet> codec;  // the telnet codec, when there is one
};

// Reads the drop file at `path` into the connection, the caller's time and the policy's caller.
// Returns 0, or 2 after saying what is wrong.
int take_drop_file(const std::string& path, console::HostOptions& host, Start& start);

// Writes `bytes` to the caller before the console is up: at once, and a caller who has hung up
// raises no SIGPIPE.
void send_now(int fd, std::string_view bytes);

// The write limits of a caller's session: a write that waits on them too long (the stall
// limit, or past their time) ends it.
void bound_writes(const Options& options, console::HostOptions& host, const Start& start);

// The connection to a remote caller: the write limits, the telnet codec, the terminal type
// waited for (at most `wait`) unless the options or the drop file already chose the output, and
// the window the screens are drawn in.
void connect_caller(const Options& options, console::HostOptions& host, Start& start,
                    std::chrono::milliseconds wait);

// How a save reaches the caller (by ZMODEM when asked) and the log (a line before it is sent).
void set_deliveries(const Options& options, const console::HostOptions& host, const Call& call,
                    Start& start);

// A length of `seconds` as the steady clock counts it.
inline std::chrono::steady_clock::duration seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(s));
}

}  // namespace remote
