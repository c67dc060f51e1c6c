// The caller log.
#include "remote/caller_log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace remote {
namespace {

// Seconds since `start`, whole.
long long seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
      .count();
}

// The local time for a line of a log file ("2026-12-21 06:10:00 +0000").
std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[40] = "";
  if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

// Writes `text` to `fd` in one call. A socket (standard error under inetd is the connection) is
// written without SIGPIPE, whose handler may already be gone.
void write_once(int fd, const std::string& text) {
  ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
  if (n < 0 && errno == ENOTSOCK) n = ::write(fd, text.data(), text.size());
}

// Appends `text` to the log file `fd` whole or not at all: a write cut short (a full disk, the
// file size limit) is taken back, unless another writer has appended since, so the next line
// never starts in the middle of this one.
void append_whole(int fd, const std::string& text) {
  const ssize_t n = ::write(fd, text.data(), text.size());
  if (n <= 0 || static_cast<size_t>(n) == text.size()) return;
  const off_t end = ::lseek(fd, 0, SEEK_CUR);  // after this write's bytes (O_APPEND)
  struct stat st {};
  if (end >= n && ::fstat(fd, &st) == 0 && st.st_size == end) (void)!::ftruncate(fd, end - n);
}

}  // namespace

bool syslog_reachable(const std::string& socket_path) {
  sockaddr_un addr{};
  if (socket_path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socket_path.c_str(), socket_path.size() + 1);
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (ok) return true;
  }
  return false;
}

std::string log_escaped(std::string_view bytes, size_t most) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes.substr(0, most)) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (bytes.size() > most) out += "...";
  return out;
}

std::string peer_address(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return "";
  char host[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
  }
  if (addr.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6->sin6_port));
  }
  if (addr.ss_family != AF_UNIX) return "";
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
  return kNames[static_cast<int>(how)];
}

std::shared_ptr<CallerLog> CallerLog::open(const std::string& where, std::string& error,
                                           const std::string& syslog_socket) {
  if (where == "syslog") {
    // Nobody listening there (a container, a system without a log daemon): syslog would drop
    // every line without a word. Standard error says so once and takes the lines, unless it is
    // a socket (under inetd, the caller's own connection).
    struct stat err {};
    const bool err_usable = ::fstat(2, &err) == 0 && !S_ISSOCK(err.st_mode);
    if (!syslog_reachable(syslog_socket) && err_usable) {
      write_once(2, "quillpost: the system log cannot be reached at " + syslog_socket +
                        ", so the caller log goes to standard error\n");
      return std::shared_ptr<CallerLog>(new CallerLog(Sink::stderr_fd, 2));
    }
    ::openlog("quillpost", LOG_PID, LOG_DAEMON);
    return std::shared_ptr<CallerLog>(new CallerLog(Sink::syslog, -1));
  }
  if (where == "stderr") return std::shared_ptr<CallerLog>(new CallerLog(Sink::stderr_fd, 2));
  // Appended to, never truncated; not through a symlink, and never a FIFO that would hold the
  // session until someone reads it.
  int fd = ::open(where.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK,
                  0640);
  struct stat st {};
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return nullptr;
  }
  return std::shared_ptr<CallerLog>(new CallerLog(Sink::file, fd));
}

CallerLog::CallerLog(Sink sink, int fd) : sink_(sink), fd_(fd) {}

CallerLog::~CallerLog() {
  if (sink_ == Sink::file) ::close(fd_);
  if (sink_ == Sink::syslog) ::closelog();
}

void CallerLog::line(const std::string& text) {
  switch (sink_) {
    case Sink::syslog:
      ::syslog(LOG_INFO, "%s", text.c_str());
      break;
    case Sink::stderr_fd:
      write_once(fd_, "quillpost[" + std::to_string(::getpid()) + "]: " + text + "\n");
      break;
    case Sink::file:
      append_whole(fd_, timestamp() + " quillpost[" + std::to_string(::getpid()) + "]: " + text +
                          "\n");
      break;
  }
}

void CallerLog::connect(const CallFacts& f) {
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
