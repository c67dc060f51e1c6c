// ZMODEM downloads through sz.
#include "remote/zmodem.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "platform/output.h"
#include "remote/telnet.h"
#include "remote/zmodem_headers.h"

namespace remote {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kCan = 0x18;       // Ctrl-X: five in a row cancel a transfer
constexpr int kCancelRun = 5;
constexpr auto kGrace = std::chrono::seconds(1);  // sz's time to end by itself after a cancel
constexpr auto kFinish = std::chrono::seconds(5);  // and after it closed its output
constexpr int kTick = 250;  // ms: how often the relay looks at its limits while nothing comes
constexpr off_t kBytesASecond = 2048;  // with an idle limit, the slowest a transfer is given time for
constexpr off_t kSlowLineBytes = 240;  // a 2400 bps line: the slowest a transfer is given time for
// The caller's bytes sz has not taken yet are held up to this much; the rest waits in the
// connection, so a caller who floods is read only as fast as sz takes it.
constexpr size_t kMostPending = 16 * 1024;
// A transfer in which the caller acknowledges nothing more of the file for this long is stuck (a
// receiver that only sends junk, or restarts it again and again) and ends as a cancel; sz is run
// with a window, so a receiver acknowledges as the file goes.
constexpr auto kStuck = std::chrono::seconds(30);
// What stops the caller's receiver when the program ends a transfer: eight CANs (ZMODEM's abort)
// and as many backspaces over them.
constexpr std::string_view kAbort = "\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b";

// Waits for the child to end, ending it when it will not: SIGTERM after `grace`, then SIGKILL.
// Returns whether it ended by itself with status 0.
bool reap(pid_t pid, Clock::duration grace) {
  auto deadline = Clock::now() + grace;
  bool termed = false;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return !termed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) {
      ::kill(pid, termed ? SIGKILL : SIGTERM);
      termed = true;
      deadline = Clock::now() + std::chrono::seconds(1);
    }
    ::poll(nullptr, 0, 20);
  }
}

// Starts sz for `path` with its standard input and output on pipes; -1 when it cannot start.
pid_t start_sz(const std::string& sz, const std::string& path, int& to_sz, int& from_sz) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return -1;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return -1;
  }
  // sz gets no environment of ours but the search path: the board may have put in it what is
  // none of a caller-driven program's business. Built before the fork, as the child may not
  // allocate.
  std::string path_entry = "PATH=";
  const char* search = std::getenv("PATH");
  path_entry += search ? search : "/usr/bin:/bin";
  const char* envp[] = {path_entry.c_str(), nullptr};
  // Signals wait until the child has given up our handlers: a signal it caught with them would
  // reach our own signal pipe, which it shares until exec.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t pid = ::fork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // The child: the pipes as its standard input and output, nothing of ours on standard error
    // (which may be the caller's connection), and no other descriptor: not the connection, nor
    // any the board left open to the program.
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    if (null >= 0) ::dup2(null, 2);
    if (::close_range(3, ~0U, 0) != 0) {
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    }
    // From the file's own folder, so the caller is sent its name and nothing of the server's
    // folders.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const char* argv[] = {"sz", "--binary", "--quiet", "--windowsize", "16384", "--", name.c_str(),
                          nullptr};
    ::execve(sz.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(envp));
    ::_exit(127);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(in[0]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[1]);
    ::close(out[0]);
    return -1;
  }
  to_sz = in[1];
  from_sz = out[0];
  ::fcntl(to_sz, F_SETFL, ::fcntl(to_sz, F_GETFL) | O_NONBLOCK);
  return pid;
}

}  // namespace

std::string find_sz() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (true) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate = dir + "/sz";
      struct stat st{};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

namespace {

// Writes `bytes` to the caller, through the telnet escaping when the connection has it.
void to_caller(const Connection& c, std::string_view bytes) {
  std::string wire;
  if (c.telnet)
    c.telnet->send(bytes, wire);
  else
    wire.assign(bytes);
  platform::write_output(c.out_fd, wire);
}

// One transfer: sz's bytes to the caller, the caller's to sz, and the bounds on it.
class Relay {
 public:
  Relay(const Connection& c, int to_sz, int from_sz, off_t size)
      : c_(c), to_sz_(to_sz), from_sz_(from_sz), progress_(static_cast<uint64_t>(size)) {
    // A transfer is given the file's size at a slow line's speed and a start; with an idle
    // limit, no more than twice that and a second for every 2 KB.
    overall_ = started_ + kStuck + std::chrono::seconds(size / kSlowLineBytes);
    if (c.idle > Clock::duration::zero())
      overall_ = std::min(overall_, started_ + 2 * c.idle + std::chrono::seconds(size / kBytesASecond + 1));
  }
  ~Relay() {
    if (to_sz_ >= 0) ::close(to_sz_);
    if (from_sz_ >= 0) ::close(from_sz_);
  }

  // Relays until sz ends, the caller goes, or a bound is reached.
  void run() {
    while (from_sz_ >= 0 && !console::ending()) {
      // While sz has not taken what it has been given, the caller is only watched for a hang-up.
      const bool room = for_sz_.size() < kMostPending;
      pollfd fds[3] = {{from_sz_, POLLIN, 0},
                       {c_.in_fd, static_cast<short>(room ? POLLIN : POLLRDHUP), 0},
                       {to_sz_, POLLOUT, 0}};
      int n = for_sz_.empty() || to_sz_ < 0 ? 2 : 3;
      if (::poll(fds, static_cast<nfds_t>(n), kTick) < 0 && errno != EINTR) return;
      if (!room && (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        caller_gone = true;
        return;
      }
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !from_sz()) return;
      if (room && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !from_caller()) return;
      if (n == 3 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) to_sz();
      if (bounds_reached()) return;
    }
  }

  bool cancelled = false, caller_gone = false, time_up = false;
  bool ended_by_us = false;  // a bound ended it: the caller's receiver is told

 private:
  // sz's bytes to the caller; false once sz has closed its output.
  bool from_sz() {
    ssize_t got = ::read(from_sz_, buf_, sizeof buf_);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) return false;
    if (got < 0) return true;
    to_caller(c_, std::string_view(buf_, static_cast<size_t>(got)));
    return true;
  }

  // The caller's bytes, for sz; their Ctrl-X run and their receiver's headers are watched.
  // False once the caller has gone.
  bool from_caller() {
    ssize_t got = ::read(c_.in_fd, buf_, std::min(sizeof buf_, kMostPending - for_sz_.size()));
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
      caller_gone = true;
      return false;
    }
    if (got < 0) return true;
    heard_ = Clock::now();
    std::string_view bytes(buf_, static_cast<size_t>(got));
    std::string data, reply;
    if (c_.telnet) {
      c_.telnet->receive(bytes, data, reply);
      if (!reply.empty()) platform::write_output(c_.out_fd, reply);
    } else {
      data.assign(bytes);
    }
    for (char ch : data) {
      cans_ = ch == kCan ? cans_ + 1 : 0;
      if (cans_ >= kCancelRun && !cancelled) {
        cancelled = true;
        cancelled_at_ = Clock::now();
      }
    }
    std::vector<ZHeader> headers;
    headers_.feed(data, headers);
    for (const ZHeader& h : headers)
      if (progress_.take(h)) progressed_ = heard_;
    for_sz_ += data;
    return true;
  }

  void to_sz() {
    ssize_t put = ::write(to_sz_, for_sz_.data(), for_sz_.size());
    if (put > 0) {
      for_sz_.erase(0, static_cast<size_t>(put));
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      ::close(to_sz_);  // sz stopped reading: it is on its way out
      to_sz_ = -1;
    }
  }

  // sz ends by itself on the caller's cancel; one that lingers is ended. So is a transfer that
  // outlasts the caller's time, its overall bound, or the caller's silence; one in which the
  // caller has acknowledged nothing more for kStuck; one the caller keeps asking to start again.
  bool bounds_reached() {
    const Clock::time_point now = Clock::now();
    if (cancelled && now - cancelled_at_ > kGrace) return true;
    if (now >= c_.end) return time_up = true;
    const bool silent = c_.idle > Clock::duration::zero() && now - heard_ >= c_.idle;
    if (silent || now >= overall_ || now - progressed_ >= kStuck || progress_.storm())
      return cancelled = ended_by_us = true;
    return false;
  }

  const Connection& c_;
  int to_sz_, from_sz_;
  std::string for_sz_;  // the caller's bytes sz has not taken yet
  int cans_ = 0;
  Clock::time_point cancelled_at_;
  const Clock::time_point started_ = Clock::now();
  Clock::time_point heard_ = started_;       // the caller's last byte
  Clock::time_point progressed_ = started_;  // the caller last acknowledged more of the file
  Clock::time_point overall_;
  ZHeaderReader headers_;
  ZProgress progress_;
  char buf_[8192];
};

}  // namespace

const char* send_file(const std::string& sz, const Connection& c, const std::string& path) {
  // Outside BINARY a telnet peer may change the transfer's bytes (a CR's NUL, 8-bit data).
  if (c.telnet && !c.telnet->binary()) return "no binary";
  int to_sz = -1, from_sz = -1;
  pid_t pid = start_sz(sz, path, to_sz, from_sz);
  if (pid < 0) return "failed";
  if (c.telnet) c.telnet->fold_enter(false);  // the caller's bytes are the transfer's now
  struct stat st{};
  bool time_up = false, caller_gone = false, cancelled = false;
  {
    Relay relay(c, to_sz, from_sz, ::stat(path.c_str(), &st) == 0 ? st.st_size : 0);
    relay.run();
    if (relay.ended_by_us && !relay.caller_gone) to_caller(c, kAbort);
    time_up = relay.time_up;
    caller_gone = relay.caller_gone;
    cancelled = relay.cancelled;
  }  // sz's pipes closed
  const bool now_or_never = caller_gone || console::ending() || cancelled || time_up;
  const bool ended_well = reap(pid, now_or_never ? Clock::duration::zero() : kFinish);
  if (c.telnet) c.telnet->fold_enter(true);
  // The caller's time is up: the board takes them back now, as after the instant quit.
  if (time_up) console::program_exit(0);
  return caller_gone ? "hang-up" : cancelled ? "cancelled" : ended_well ? "sent" : "failed";
}

}  // namespace remote
