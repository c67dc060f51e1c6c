// Start-up of a remote session.
#include "remote/session_setup.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "remote/caller_log.h"
#include "remote/dropfile.h"
#include "remote/limits.h"
#include "remote/telnet.h"
#include "remote/zmodem.h"
#include "platform/child.h"
#include "platform/connection.h"
#include "session/policy.h"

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
constexpr double kDefaultMaxMinutes = 120;  // a telnet call's overall cap
// Past the caller's time, a write still waiting on them gets this long (the goodbye line's),
// then the session ends as a stall: a caller who reads a byte now and then does not outstay it.
constexpr double kLastWriteSeconds = 5;

}  // namespace

const char* const kUsage =
    "  --telnet   standard input and output are a telnet connection (inetd, socat, systemd)\n"
    "  --door FILE run as a BBS door from the drop file FILE (DOOR32.SYS, DOOR.SYS or\n"
    "             DORINFO1.DEF): the caller's name, time left and terminal; a DOOR32.SYS\n"
    "             telnet handle is the connection\n"
    "  --save-dir DIR let remote callers save articles, each in a folder of their own\n"
    "             under DIR (without it a remote session offers no saves); for a local\n"
    "             reader (an SSH login), saves go only there, under DIR/guest\n"
    "  --zmodem   send each save to the remote caller by ZMODEM (needs sz from lrzsz)\n"
    "  --idle MINUTES  a caller idle this long is asked whether they are still there, and\n"
    "             after as long again the session ends (default 5 for remote callers)\n"
    "  --stall SECONDS a write to a remote caller that makes no progress this long ends the\n"
    "             session (default 60)\n"
    "  --terminal cp437|utf8|auto  a remote caller's terminal: the CP437 stream, UTF-8 as for\n"
    "             an xterm, or (auto, the default) by the terminal type their telnet client names\n"
    "  --log WHERE the caller log: a line for each call, save and end, to syslog (the\n"
    "             default for remote callers), stderr, or a file appended to\n"
    "  --max-minutes MINUTES  a session ends after this long, keys or not (default\n"
    "             120 for telnet; a door has the time its board gives)\n";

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
  if (option_value(argc, argv, i, "--terminal", value, used)) {
    static constexpr std::pair<std::string_view, console::CallerOutput> kNames[] = {
        {"auto", console::CallerOutput::by_name},
        {"cp437", console::CallerOutput::cp437},
        {"utf8", console::CallerOutput::utf8},
    };
    for (const auto& [name, output] : kNames) {
      if (value != name) continue;
      options.terminal = output;
      options.terminal_given = true;
      return used;
    }
    std::fputs("quillpost: --terminal needs cp437, utf8 or auto, e.g. --terminal utf8\n", stderr);
    return -1;
  }
  // Options that take a path.
  struct PathOption {
    const char* name;
    std::string Options::*field;
  };
  for (PathOption o : {PathOption{"--door", &Options::door_file},
                       PathOption{"--save-dir", &Options::save_dir},
                       PathOption{"--log", &Options::log}}) {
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
                                  "--stall 60"},
                       TimeOption{"--max-minutes", &Options::max_minutes, "minutes",
                                  kMaxIdleMinutes, "--max-minutes 120"}}) {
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

// Reads the drop file into the connection, the caller's time and the policy's caller. Returns 0,
// or 2 after saying what is wrong.
int take_drop_file(const std::string& path, console::HostOptions& host, bool& telnet,
                   double& time_left, session::Policy& policy, int& node) {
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
    const platform::HandleKind kind = platform::handle_kind(drop->handle);
    if (kind == platform::HandleKind::missing) {
      std::fprintf(stderr,
                   "quillpost: the drop file %s names connection %d, which this program was not "
                   "given\n",
                   path.c_str(), drop->handle);
      return 2;
    }
    // A telnet connection is a connected stream socket; anything else under that number (a log
    // the board left open, a terminal, its listening socket, a datagram socket) would get the
    // caller's screens and be read as their keys, or end the door at once.
    if (kind != platform::HandleKind::connection) {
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
  node = drop->node;
  return 0;
}

// Checks the save options against each other and the machine; finds sz for --zmodem. Returns 0,
// or 2 after saying what is wrong.
int check_saves(const Options& options, bool remote, std::string& sz) {
  if (!remote && options.zmodem) {
    std::fputs("quillpost: --zmodem is for remote callers (--telnet or --door)\n", stderr);
    return 2;
  }
  if (options.zmodem && options.save_dir.empty()) {
    std::fputs("quillpost: --zmodem sends the caller's saves, so it needs --save-dir\n", stderr);
    return 2;
  }
  if (options.zmodem && !platform::starts_children()) {
    std::fputs("quillpost: --zmodem needs sz, which this build cannot start\n", stderr);
    return 2;
  }
  if (options.zmodem && (sz = find_sz()).empty()) {
    std::fputs("quillpost: --zmodem needs sz, which is not installed (Debian package lrzsz)\n",
               stderr);
    return 2;
  }
  if (!options.save_dir.empty() && !platform::writable_folder(options.save_dir)) {
    std::fprintf(stderr, "quillpost: --save-dir %s is not a folder this program can write in\n",
                 options.save_dir.c_str());
    return 2;
  }
  return 0;
}

// Writes `bytes` to the caller before the console is up: at once, and a caller who has hung up
// raises no SIGPIPE.
void send_now(int fd, std::string_view bytes) { platform::send_once(fd, bytes, false); }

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

// Opens the caller log the options name: syslog by default for a remote caller, nothing for a
// local reader. Returns 0, or 2 after saying what is wrong.
int open_log(const Options& options, bool remote, Call& call) {
  if (!remote && (!options.log.empty() || options.terminal_given)) {
    std::fprintf(stderr, "quillpost: %s is for remote callers (--telnet or --door)\n",
                 options.log.empty() ? "--terminal" : "--log");
    return 2;
  }
  if (!remote) return 0;
  // Where the system keeps no log (Windows), a caller is logged only where --log says.
  if (options.log.empty() && !platform::has_system_log()) return 0;
  std::string error;
  call.log = CallerLog::open(options.log.empty() ? "syslog" : options.log, error);
  if (call.log) return 0;
  std::fprintf(stderr, "quillpost: cannot open the log %s: %s\n", options.log.c_str(),
               error.c_str());
  return 2;
}

// What a caller whose session cannot start is told, as the connection closes.
constexpr std::string_view kCannotStart =
    "\r\nQuillpost Magazine cannot start just now. Please tell the sysop.\r\n";

// A remote session that cannot start: the caller gets one line (plain ASCII reads the same in
// every output), the log its end. Returns `status`.
int cannot_start(const console::HostOptions& host, bool remote, const Call& call, int status) {
  if (!remote) return status;
  send_now(host.out_fd, kCannotStart);  // nothing has been written yet: it cannot block
  call.ended(nullptr);
  return status;
}

}  // namespace

int prepare(const Options& options, console::HostOptions& host, Call& call) {
  bool telnet = options.telnet;
  bool remote = telnet || !options.door_file.empty();
  double time_left = -1;  // seconds; the drop file's, or the overall cap
  session::Policy policy;
  std::string sz;
  int node = 0;
  if (!options.door_file.empty()) {
    int failed = take_drop_file(options.door_file, host, telnet, time_left, policy, node);
    if (failed) return failed;
  }
  // The overall cap: a telnet call has two hours unless told otherwise (outside systemd nothing
  // else ends one that a key every few minutes keeps); a door has its board's time, capped only
  // when asked.
  double cap = options.max_minutes > 0 ? options.max_minutes * 60
               : options.telnet && options.door_file.empty() ? kDefaultMaxMinutes * 60
                                                              : -1;
  if (cap > 0 && (time_left < 0 || cap < time_left)) time_left = cap;
  if (int failed = open_log(options, remote, call)) return cannot_start(host, remote, call, failed);
  if (int failed = check_saves(options, remote, sz)) return cannot_start(host, remote, call, failed);
  // A remote caller who walks away is asked after five minutes; a local reader only when asked.
  double idle = options.idle_minutes > 0 ? options.idle_minutes * 60 : (remote ? kDefaultIdle : 0);
  if (idle > 0 || time_left >= 0) {
    call.limits = std::make_shared<Limits>(idle, time_left);
    host.watch = call.limits;
  }
  if (!remote) {
    // A local reader's; one given a save folder (an SSH login, whose home is not theirs to
    // write in, shared by everyone who calls) saves only there and keeps no reading position, as
    // a guest caller.
    session::Policy local;
    local.save_dir = options.save_dir;
    local.keep_position = options.save_dir.empty();
    session::set_policy(std::move(local));
    return 0;
  }
  host.remote = true;
  host.stall_seconds = options.stall_seconds;
  if (time_left >= 0)
    host.write_end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(time_left + kLastWriteSeconds));
  std::shared_ptr<Telnet> codec = telnet ? std::make_shared<Telnet>() : nullptr;
  host.protocol = codec;
  host.caller_output = options.terminal;
  if (codec) {
    // The caller's terminal decides the output, unless the sysop has or the drop file asks for
    // plain lines.
    if (options.terminal == console::CallerOutput::by_name && !host.plain)
      await_terminal(host, *codec, std::chrono::milliseconds(kTerminalTypeWaitMs));
    host.window = [codec] {
      // Not told: the smallest window the magazine fits, the 80x24 of most terminals.
      return codec->cols() > 0 ? console::TerminalSize{codec->cols(), codec->rows()}
                               : console::TerminalSize{console::kCols, console::kRows - 1};
    };
  }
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
    policy.deliver = [sz, connection, log = call.log](const std::string& path) {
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
  if (call.log && policy.saves_allowed) {
    // Each save goes in the log before it is sent.
    policy.deliver = [log = call.log, send = std::move(policy.deliver)](const std::string& path) {
      log->save("save", path, platform::file_size(path), "saved");
      if (send) send(path);
    };
  }
  if (call.log)
    call.log->connect({peer_address(host.in_fd), host.caller.type, host.caller.cols,
                       host.caller.rows, policy.caller, node});
  session::set_policy(std::move(policy));
  return 0;
}

void Call::ended(const console::ProgramExit* exit, unsigned pages) const {
  if (!log) return;
  CallEnd how = CallEnd::error;
  if (exit) {
    using console::ExitReason;
    Limits::Ended by = limits ? limits->ended() : Limits::Ended::no;
    switch (exit->reason) {
      case ExitReason::quit:
      case ExitReason::interrupted:
        how = by == Limits::Ended::idle      ? CallEnd::idle
              : by == Limits::Ended::time_up ? CallEnd::time_up
                                             : CallEnd::quit;
        break;
      case ExitReason::end_of_input:
        how = console::output_stalled() ? CallEnd::stall : CallEnd::hang_up;
        break;
      case ExitReason::signal:
        how = CallEnd::signal;
        break;
    }
  }
  log->end(how, pages);
}

}  // namespace remote
