// How a remote caller's save leaves the program: a line in the caller log, then, with --zmodem,
// the file sent to the caller.
#include <functional>

#include "console/console.h"
#include "platform/connection.h"
#include "remote/caller_log.h"
#include "remote/setup_steps.h"
#include "remote/zmodem.h"

namespace remote {
namespace {

// Sends each save to the caller by ZMODEM through `connection`, logging how it went.
std::function<void(const std::string&)> by_zmodem(const std::string& sz, const Connection& connection,
                           std::shared_ptr<CallerLog> log) {
  return [sz, connection, log](const std::string& path) {
    console::show_now();  // the "Saving" line, before sz speaks
    const long long size = platform::file_size(path);
    const char* result = "time up";  // what ends the session in the middle of a transfer
    try {
      result = send_file(sz, connection, path);
    } catch (const console::ProgramExit&) {
      if (log) log->save("download", path, size, result);
      throw;
    }
    if (log) log->save("download", path, size, result);
    console::redraw_all();
  };
}

}  // namespace

void set_deliveries(const Options& options, const console::HostOptions& host, const Call& call,
                    Start& start) {
  session::Policy& policy = start.policy;
  if (options.zmodem) {
    Connection connection{host.in_fd, host.out_fd, start.codec};
    connection.idle = seconds(start.idle);
    if (start.time_left >= 0) connection.end = std::chrono::steady_clock::now() + seconds(start.time_left);
    policy.deliver = by_zmodem(start.sz, connection, call.log);
  }
  if (call.log && policy.saves_allowed) {
    // Each save goes in the log before it is sent, and each that failed with why, as -1 bytes:
    // nothing was saved, and the name of a refused one ("..", "../x") is the caller's words, not
    // a file of the board's to look up.
    policy.failed = [log = call.log](const std::string& file, const std::string& why) {
      log->save("save", file, -1, "failed: " + why);
    };
    policy.deliver = [log = call.log, send = std::move(policy.deliver)](const std::string& path) {
      log->save("save", path, platform::file_size(path), "saved");
      if (send) send(path);
    };
  }
}

}  // namespace remote
