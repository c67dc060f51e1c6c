// The caller log.
#include "remote/caller_log.h"

#include <cstdlib>
#include <ctime>

#include "platform/connection.h"
#include "remote/escaping.h"

namespace remote {
namespace {

// Seconds since `start`, whole.
long long seconds_since(std::chrono::steady_clock::time_point start) {
  // The steady clock ignores changes to the system time, so a length never jumps or goes negative;
  // the cast drops the fraction, so 59.9 s gives 59.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
      .count();
}

// The local time for a line of a log file ("2026-12-21 06:10:00 +0000").
std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[40] = "";
  if (platform::local_time(now, local))
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

}  // namespace

std::string log_escaped(std::string_view bytes, size_t most) {
  // A quote too: the log's strings stand between quotes.
  std::string out = hex_escaped(bytes.substr(0, most), "\"");
  if (bytes.size() > most) out += "...";
  return out;
}

std::string peer_address(int fd) {
  const platform::Peer peer = platform::peer_of(fd);
  if (peer.kind == platform::Peer::Kind::inet) return peer.host + ":" + std::to_string(peer.port);
  if (peer.kind == platform::Peer::Kind::inet6)
    return "[" + peer.host + "]:" + std::to_string(peer.port);
  if (peer.kind != platform::Peer::Kind::local) return "";
  // socat's EXEC hands its child a socket pair, and the caller's address in its environment.
  const char* socat_addr = std::getenv("SOCAT_PEERADDR");
  const char* socat_port = std::getenv("SOCAT_PEERPORT");
  if (socat_addr && *socat_addr)
    return log_escaped(socat_addr, 64) + ":" + log_escaped(socat_port ? socat_port : "", 8);
  return "local";
}

const char* call_end_name(CallEnd how) {
  static constexpr const char* kNames[] = {"quit", "hang-up", "idle", "time up",
                                           "stall", "signal", "error"};
  // The names stand in the order of CallEnd's values, which index them: a new value needs its name
  // at the same place.
  return kNames[static_cast<int>(how)];
}

std::shared_ptr<CallerLog> CallerLog::open(const std::string& where, std::string& error,
                                           const std::string& syslog_socket) {
  if (where == "syslog" && !platform::has_system_log()) {
    error = "this build has no system log (name a file)";
    return nullptr;
  }
  // Nobody listening there (a container, a system without a log daemon): the system log would
  // drop every line without a word. Standard error says so once and takes the lines, unless it
  // is a connection (under inetd, the caller's own).
  if (where == "syslog" && !platform::system_log_reachable(syslog_socket) &&
      platform::handle_kind(2) != platform::HandleKind::connection) {
    platform::send_once(2, "quillpost: the system log cannot be reached at " + syslog_socket +
                               ", so the caller log goes to standard error\n", true);
    return std::shared_ptr<CallerLog>(new CallerLog(Sink::stderr_fd, 2));
  }
  if (where == "syslog") {
    platform::open_system_log();
    return std::shared_ptr<CallerLog>(new CallerLog(Sink::syslog, -1));
  }
  if (where == "stderr") return std::shared_ptr<CallerLog>(new CallerLog(Sink::stderr_fd, 2));
  int fd = platform::open_log_file(where, error);
  if (fd < 0) return nullptr;
  return std::shared_ptr<CallerLog>(new CallerLog(Sink::file, fd));
}

CallerLog::CallerLog(Sink sink, int fd) : sink_(sink), fd_(fd) {}

CallerLog::~CallerLog() {
  if (sink_ == Sink::file) platform::close_handle(fd_);
  if (sink_ == Sink::syslog) platform::close_system_log();
}

void CallerLog::line(const std::string& text) {
  if (sink_ == Sink::syslog) {
    platform::system_log(text);
    return;
  }
  // A socket (standard error under inetd is the connection) in one call, without SIGPIPE.
  const std::string tagged =
      "quillpost[" + std::to_string(platform::process_id()) + "]: " + text + "\n";
  if (sink_ == Sink::file)
    platform::append_whole(fd_, timestamp() + " " + tagged);
  else
    platform::send_once(fd_, tagged, true);
}

void CallerLog::connect(const CallFacts& f) {
  // The peer goes in unescaped, so it must come in the form peer_address returns.
  std::string text = "connect from " + (f.peer.empty() ? std::string("-") : f.peer);
  text += " terminal \"" + log_escaped(f.terminal, 40) + "\"";
  text += f.cols > 0 ? " " + std::to_string(f.cols) + "x" + std::to_string(f.rows) : " size -";
  if (!f.caller.empty()) text += " caller \"" + log_escaped(f.caller) + "\"";
  if (f.node > 0) text += " node " + std::to_string(f.node);
  line(text);
}

std::string log_path(std::string_view path, size_t most) {
  const size_t slash = path.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
  std::string text = log_escaped(path.substr(folder.size()), path.size());
  // The folder's bytes from its end, escaped each on its own, while they fit.
  std::string kept;
  size_t from = folder.size();
  while (from > 0) {
    std::string one = log_escaped(folder.substr(from - 1, 1), 1);
    if (text.size() + kept.size() + one.size() + (from > 1 ? 3 : 0) > most) break;
    kept.insert(0, one);
    --from;
  }
  return (from > 0 ? "..." : "") + kept + text;
}

void CallerLog::save(std::string_view what, std::string_view name, long long bytes,
                     std::string_view result) {
  line(std::string(what) + " \"" + log_path(name) + "\" " + std::to_string(bytes) + " bytes " +
       std::string(result));
}

void CallerLog::end(CallEnd how, unsigned pages) {
  line("end " + std::string(call_end_name(how)) + " after " + std::to_string(seconds_since(start_)) +
       " s, " + std::to_string(pages) + " pages");
}

}  // namespace remote
