// Start-up of a remote session.
#include "remote/session_setup.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "remote/dropfile.h"
#include "remote/limits.h"
#include "remote/telnet.h"
#include "remote/zmodem.h"
#include "shell/session.h"

namespace remote {
namespace {

// A non-negative decimal number, or -1 when `text` is not one.
double parse_decimal(std::string_view text) {
  double value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < 0)
    return -1;
  return value;
}

// The value of option `name` at argv[i]: "--name=VALUE" or "--name VALUE". Sets `used`.
bool option_value(int argc, char** argv, int i, std::string_view name, std::string_view& value,
                  int& used) {
  std::string_view arg = argv[i];
  if (arg == name) {
    used = 2;
    value = i + 1 < argc ? argv[i + 1] : "";
    return true;
  }
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    used = 1;
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

constexpr double kDefaultIdle = 5 * 60;  // seconds
constexpr int kMaxIdleMinutes = 7 * 24 * 60;  // a week
constexpr int kMaxStallSeconds = 24 * 60 * 60;  // a day

}  // namespace

const char* const kUsage =
    "  --telnet   standard input and output are a telnet connection (inetd, socat, systemd)\n"
    "  --door FILE run as a BBS door from the drop file FILE (DOOR32.SYS, DOOR.SYS or\n"
    "             DORINFO1.DEF): the caller's name, time left and terminal; a DOOR32.SYS\n"
    "             telnet handle is the connection\n"
    "  --save-dir DIR let remote callers save articles, each in a folder of their own\n"
    "             under DIR (without it a remote session offers no saves)\n"
    "  --zmodem   send each save to the remote caller by ZMODEM (needs sz from lrzsz)\n"
    "  --idle MINUTES  a caller idle this long is asked whether they are still there, and\n"
    "             after as long again the session ends (default 5 for remote callers)\n"
    "  --stall SECONDS a write to a remote caller that makes no progress this long ends the\n"
    "             session (default 60)\n";

int take_option(int argc, char** argv, int i, Options& options) {
  std::string_view arg = argv[i];
  if (arg == "--telnet") {
    options.telnet = true;
    return 1;
  }
  if (arg == "--zmodem") {
    options.zmodem = true;
    return 1;
  }
  std::string_view value;
  int used = 0;
  // Options that take a path.
  struct PathOption {
    const char* name;
    std::string Options::*field;
  };
  for (PathOption o : {PathOption{"--door", &Options::door_file},
                       PathOption{"--save-dir", &Options::save_dir}}) {
    if (!option_value(argc, argv, i, o.name, value, used)) continue;
    if (value.empty()) {
      std::fprintf(stderr, "quillpost: %s needs a path\n", o.name);
      return -1;
    }
    options.*o.field = std::string(value);
    return used;
  }
  // Options that take a length of time, in units of their own.
  struct TimeOption {
    const char* name;
    double Options::*field;
    const char* unit;
    int most;
    const char* example;
  };
  for (TimeOption o : {TimeOption{"--idle", &Options::idle_minutes, "minutes", kMaxIdleMinutes,
                                  "--idle 5 or 0.5"},
                       TimeOption{"--stall", &Options::stall_seconds, "seconds", kMaxStallSeconds,
                                  "--stall 60"}}) {
    if (!option_value(argc, argv, i, o.name, value, used)) continue;
    double amount = parse_decimal(value);
    if (amount <= 0 || amount > o.most) {
      std::fprintf(stderr, "quillpost: %s needs a number of %s above 0 and at most %d, e.g. %s\n",
                   o.name, o.unit, o.most, o.example);
      return -1;
    }
    options.*o.field = amount;
    return used;
  }
  return 0;
}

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

// Reads the drop file into the connection, the caller's time and the policy's caller. Returns 0,
// or 2 after saying what is wrong.
int take_drop_file(const std::string& path, console::HostOptions& host, bool& telnet,
                   double& time_left, session::Policy& policy) {
  std::string error;
  std::optional<DropFile> drop = read_drop_file(path, error);
  if (!drop) {
    std::fprintf(stderr, "quillpost: cannot use the drop file %s: %s\n", path.c_str(),
                 error.c_str());
    return 2;
  }
  if (drop->telnet_socket()) {
    struct stat st {};
    if (::fstat(drop->handle, &st) == -1) {
      std::fprintf(stderr,
                   "quillpost: the drop file %s names connection %d, which this program was not "
                   "given\n",
                   path.c_str(), drop->handle);
      return 2;
    }
    // A telnet connection is a connected stream socket; anything else under that number (a log
    // the board left open, a terminal, its listening socket, a datagram socket) would get the
    // caller's screens and be read as their keys, or end the door at once.
    if (!S_ISSOCK(st.st_mode) || !connected_stream(drop->handle)) {
      std::fprintf(stderr,
                   "quillpost: the drop file %s names connection %d, which is not a network "
                   "connection to a caller\n",
                   path.c_str(), drop->handle);
      return 2;
    }
    host.in_fd = host.out_fd = drop->handle;
    telnet = true;
  }
  // An ASCII-only terminal gets lines of plain text.
  if (!drop->ansi) host.plain = host.ascii = true;
  time_left = drop->seconds_left;
  policy.caller = drop->caller();
  return 0;
}

// Checks the save options against each other and the machine; finds sz for --zmodem. Returns 0,
// or 2 after saying what is wrong.
int check_saves(const Options& options, bool remote, std::string& sz) {
  if (!remote && (!options.save_dir.empty() || options.zmodem)) {
    std::fputs("quillpost: --save-dir and --zmodem are for remote callers (--telnet or --door)\n",
               stderr);
    return 2;
  }
  if (options.zmodem && options.save_dir.empty()) {
    std::fputs("quillpost: --zmodem sends the caller's saves, so it needs --save-dir\n", stderr);
    return 2;
  }
  if (options.zmodem && (sz = find_sz()).empty()) {
    std::fputs("quillpost: --zmodem needs sz, which is not installed (Debian package lrzsz)\n",
               stderr);
    return 2;
  }
  struct stat st{};
  if (!options.save_dir.empty() &&
      (::stat(options.save_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
       ::access(options.save_dir.c_str(), W_OK | X_OK) != 0)) {
    std::fprintf(stderr, "quillpost: --save-dir %s is not a folder this program can write in\n",
                 options.save_dir.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int prepare(const Options& options, console::HostOptions& host) {
  bool telnet = options.telnet;
  bool remote = telnet || !options.door_file.empty();
  double time_left = -1;  // seconds; the drop file's
  session::Policy policy;
  std::string sz;
  if (!options.door_file.empty()) {
    int failed = take_drop_file(options.door_file, host, telnet, time_left, policy);
    if (failed) return failed;
  }
  if (int failed = check_saves(options, remote, sz)) return failed;
  // A remote caller who walks away is asked after five minutes; a local reader only when asked.
  double idle = options.idle_minutes > 0 ? options.idle_minutes * 60 : (remote ? kDefaultIdle : 0);
  if (idle > 0 || time_left >= 0) host.watch = std::make_shared<Limits>(idle, time_left);
  if (!remote) {
    session::set_policy({});  // a local reader's
    return 0;
  }
  host.remote = true;
  host.stall_seconds = options.stall_seconds;
  std::shared_ptr<Telnet> codec = telnet ? std::make_shared<Telnet>() : nullptr;
  host.protocol = codec;
  // Nothing of a remote caller's is written outside the save folder, and no reading position is
  // kept for them.
  policy.remote = true;
  policy.keep_position = false;
  policy.save_dir = options.save_dir;
  policy.saves_allowed = !options.save_dir.empty();
  if (options.zmodem) {
    Connection connection{host.in_fd, host.out_fd, codec};
    connection.idle = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(idle));
    if (time_left >= 0)
      connection.end = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(time_left));
    policy.deliver = [sz, connection](const std::string& path) {
      console::show_now();  // the "Saving" line, before sz speaks
      send_file(sz, connection, path);
      console::redraw_all();
    };
  }
  session::set_policy(std::move(policy));
  return 0;
}

}  // namespace remote
