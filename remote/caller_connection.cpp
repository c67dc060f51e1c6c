// Start-up of the connection to a remote caller: its write limits and, over telnet, the wait for
// the caller's terminal type and the window their client tells.
#include "platform/connection.h"
#include "remote/setup_steps.h"

namespace remote {
namespace {

// Past the caller's time, a write still waiting on them gets this long (the goodbye line's),
// then the session ends as a stall: a caller who reads a byte now and then does not outstay it.
constexpr double kLastWriteSeconds = 5;

// A telnet caller's terminal, asked at start-up: the greeting (DO TTYPE among it), then the
// answers until the terminal type is told or refused, for at most `wait`. What the caller types
// meanwhile is dropped, as every screen drops type-ahead before its first key.
void await_terminal(console::HostOptions& host, Telnet& codec, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  send_now(host.out_fd, codec.greeting());
  while (!codec.terminal_type()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    char buf[512];
    long n = platform::read_within(host.in_fd, buf, sizeof buf, static_cast<int>(left));
    if (n <= 0) break;  // gone (the key source sees the end), or nothing in time
    std::string data, reply;
    codec.receive(std::string_view(buf, static_cast<size_t>(n)), data, reply);
    if (!reply.empty()) send_now(host.out_fd, reply);
  }
  host.caller = {codec.terminal_type().value_or(""), codec.cols(), codec.rows()};
}

}  // namespace

void send_now(int fd, std::string_view bytes) { platform::send_once(fd, bytes, false); }

void bound_writes(const Options& options, console::HostOptions& host, const Start& start) {
  host.bounded = true;
  host.stall_seconds = options.stall_seconds;
  if (start.time_left >= 0)
    host.write_end = std::chrono::steady_clock::now() + seconds(start.time_left + kLastWriteSeconds);
}

void connect_caller(const Options& options, console::HostOptions& host, Start& start,
                    std::chrono::milliseconds wait) {
  host.remote = true;
  bound_writes(options, host, start);
  start.codec = start.telnet ? std::make_shared<Telnet>() : nullptr;
  host.protocol = start.codec;
  host.caller_output = options.terminal;
  if (!start.codec) return;
  // The caller's terminal decides the output, unless the sysop has or the drop file asks for
  // plain lines.
  if (options.terminal == console::CallerOutput::by_name && !host.plain)
    await_terminal(host, *start.codec, wait);
  host.window = [codec = start.codec] { return codec->window(); };
}

}  // namespace remote
