// Start-up of a remote session: its steps in order, and the log's end line.
#include "remote/session_setup.h"

#include <cstdio>
#include <memory>

#include "platform/child.h"
#include "platform/connection.h"
#include "remote/caller_log.h"
#include "remote/limits.h"
#include "remote/session_folder.h"
#include "remote/setup_steps.h"
#include "remote/zmodem.h"
#include "session/policy.h"

namespace remote {
namespace {

constexpr double kDefaultIdle = 5 * 60;  // seconds
constexpr double kDefaultMaxMinutes = 120;  // a telnet call's overall cap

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

// The session's time in seconds, from the drop file's `time_left` and the overall cap (negative:
// none). A telnet call (and an SSH login, --ssh) has two hours unless told otherwise (outside systemd nothing else ends one
// that a key every few minutes keeps); a door has its board's time, capped only when asked.
double time_allowed(const Options& options, double time_left) {
  double cap = options.max_minutes > 0 ? options.max_minutes * 60
               : (options.telnet || options.ssh) && options.door_file.empty() ? kDefaultMaxMinutes * 60
                                                              : -1;
  return cap > 0 && (time_left < 0 || cap < time_left) ? cap : time_left;
}

// A caller no drop file names (telnet, an SSH login) saves in a folder of their session's own.
void give_own_folder(const Options& options, session::Policy& policy, Call& call) {
  if (options.save_dir.empty() || !policy.caller.empty()) return;
  policy.own_folder = new_session_folder();
  call.folder = std::make_shared<SessionFolder>(options.save_dir, policy.own_folder,
                                                !options.keep_guest_saves);
}

// A local reader's policy; one given a save folder (an SSH login, whose home is not theirs to
// write in, shared by everyone who calls) saves only there, in a folder of the session's own,
// and keeps no reading position, as a guest caller. An SSH login (--ssh) is such a caller even
// without one: it keeps no position and, with no save folder, is offered no saves, as a telnet
// caller is, rather than a save anywhere the shared account can write.
void set_local_policy(const Options& options, Call& call) {
  session::Policy local;
  local.save_dir = options.save_dir;
  local.keep_position = options.save_dir.empty() && !options.ssh;
  local.saves_allowed = !options.ssh || !options.save_dir.empty();
  give_own_folder(options, local, call);
  session::set_policy(std::move(local));
}

// A remote caller's policy: nothing of theirs is written outside the save folder, and no reading
// position is kept for them.
void set_remote_policy(const Options& options, session::Policy& policy) {
  policy.remote = true;
  policy.keep_position = false;
  policy.save_dir = options.save_dir;
  policy.saves_allowed = !options.save_dir.empty();
}

}  // namespace

int prepare(const Options& options, console::HostOptions& host, Call& call) {
  Start start;
  start.telnet = options.telnet;
  start.remote = options.telnet || !options.door_file.empty();
  if (!options.door_file.empty())
    if (int failed = take_drop_file(options.door_file, host, start)) return failed;
  start.time_left = time_allowed(options, start.time_left);
  if (int failed = open_log(options, start.remote, call))
    return cannot_start(host, start.remote, call, failed);
  if (int failed = check_saves(options, start.remote, start.sz))
    return cannot_start(host, start.remote, call, failed);
  // A remote caller who walks away is asked after five minutes; a local reader only when asked.
  // An SSH login (--ssh) has a caller's limits.
  const bool caller = start.remote || options.ssh;
  start.idle = options.idle_minutes > 0 ? options.idle_minutes * 60 : (caller ? kDefaultIdle : 0);
  if (start.idle > 0 || start.time_left >= 0) {
    call.limits = std::make_shared<Limits>(start.idle, start.time_left);
    host.watch = call.limits;
  }
  if (!start.remote) {
    if (options.ssh) bound_writes(options, host, start);
    set_local_policy(options, call);
    return 0;
  }
  connect_caller(options, host, start, std::chrono::milliseconds(kTerminalTypeWaitMs));
  set_remote_policy(options, start.policy);
  give_own_folder(options, start.policy, call);
  set_deliveries(options, host, call, start);
  if (call.log)
    call.log->connect({peer_address(host.in_fd), host.caller.type, host.caller.cols,
                       host.caller.rows, start.policy.caller, start.node});
  session::set_policy(std::move(start.policy));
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
