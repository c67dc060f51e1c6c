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

namespace remote {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kCan = 0x18;       // Ctrl-X: five in a row cancel a transfer
constexpr int kCancelRun = 5;
constexpr auto kGrace = std::chrono::seconds(1);  // sz's time to end by itself after a cancel
constexpr auto kFinish = std::chrono::seconds(5);  // and after it closed its output
constexpr int kTick = 250;  // ms: how often the relay looks at its limits while nothing comes
constexpr off_t kBytesASecond = 2048;  // the slowest a transfer is given time for
// The caller's bytes sz has not taken yet are held up to this much; the rest waits in the
// connection, so a caller who floods is read only as fast as sz takes it.
constexpr size_t kMostPending = 16 * 1024;
// A transfer in which sz sends nothing for this long is stuck (a receiver that only sends junk,
// or none at all) and ends as a cancel.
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
    const char* argv[] = {"sz", "--binary", "--quiet", "--", name.c_str(), nullptr};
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

const char* send_file(const std::string& sz, const Connection& c, const std::string& path) {
  // Outside BINARY a telnet peer may change the transfer's bytes (a CR's NUL, 8-bit data).
  if (c.telnet && !c.telnet->binary()) return "no binary";
  int to_sz = -1, from_sz = -1;
  pid_t pid = start_sz(sz, path, to_sz, from_sz);
  if (pid < 0) return "failed";
  if (c.telnet) c.telnet->fold_enter(false);  // the caller's bytes are the transfer's now
  std::string for_sz;  // the caller's bytes sz has not taken yet
  int cans = 0;
  bool cancelled = false, caller_gone = false;
  Clock::time_point cancelled_at;
  const Clock::time_point started = Clock::now();
  Clock::time_point heard = started;  // the caller's last byte
  Clock::time_point overall = Clock::time_point::max();
  if (c.idle > Clock::duration::zero()) {
    struct stat st{};
    off_t size = ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
    overall = started + 2 * c.idle + std::chrono::seconds(size / kBytesASecond + 1);
  }
  bool time_up = false, ended_by_us = false;
  Clock::time_point sz_heard = started;  // sz's last byte
  char buf[8192];
  while (from_sz >= 0 && !console::ending()) {
    // While sz has not taken what it has been given, the caller is only watched for a hang-up.
    const bool room = for_sz.size() < kMostPending;
    pollfd fds[3] = {{from_sz, POLLIN, 0},
                     {c.in_fd, static_cast<short>(room ? POLLIN : POLLRDHUP), 0},
                     {to_sz, POLLOUT, 0}};
    int n = for_sz.empty() || to_sz < 0 ? 2 : 3;
    if (::poll(fds, static_cast<nfds_t>(n), kTick) < 0 && errno != EINTR) break;
    if (!room && (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR))) {
      caller_gone = true;
      break;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t got = ::read(from_sz, buf, sizeof buf);
      if (got > 0) {
        sz_heard = Clock::now();
        std::string_view bytes(buf, static_cast<size_t>(got));
        std::string wire;
        if (c.telnet)
          c.telnet->send(bytes, wire);
        else
          wire.assign(bytes);
        platform::write_output(c.out_fd, wire);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        break;  // sz has finished
      }
    }
    if (room && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t got = ::read(c.in_fd, buf, std::min(sizeof buf, kMostPending - for_sz.size()));
      if (got > 0) {
        heard = Clock::now();
        std::string_view bytes(buf, static_cast<size_t>(got));
        std::string data, reply;
        if (c.telnet) {
          c.telnet->receive(bytes, data, reply);
          if (!reply.empty()) platform::write_output(c.out_fd, reply);
        } else {
          data.assign(bytes);
        }
        for (char ch : data) {
          cans = ch == kCan ? cans + 1 : 0;
          if (cans >= kCancelRun && !cancelled) {
            cancelled = true;
            cancelled_at = Clock::now();
          }
        }
        for_sz += data;
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        caller_gone = true;
        break;
      }
    }
    if (n == 3 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = ::write(to_sz, for_sz.data(), for_sz.size());
      if (put > 0) {
        for_sz.erase(0, static_cast<size_t>(put));
      } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
        ::close(to_sz);  // sz stopped reading: it is on its way out
        to_sz = -1;
      }
    }
    // sz ends by itself on the caller's cancel; one that lingers is ended. So is a transfer that
    // outlasts the caller's time.
    if (cancelled && Clock::now() - cancelled_at > kGrace) break;
    const Clock::time_point now = Clock::now();
    if (now >= c.end) {
      time_up = true;
      break;
    }
    const bool silent = c.idle > Clock::duration::zero() && now - heard >= c.idle;
    if (silent || now >= overall || now - sz_heard >= kStuck) {
      cancelled = ended_by_us = true;
      break;
    }
  }
  if (ended_by_us && !caller_gone) {
    std::string wire;
    if (c.telnet)
      c.telnet->send(kAbort, wire);
    else
      wire.assign(kAbort);
    platform::write_output(c.out_fd, wire);
  }
  if (to_sz >= 0) ::close(to_sz);
  if (from_sz >= 0) ::close(from_sz);
  const bool now_or_never = caller_gone || console::ending() || cancelled || time_up;
  const bool ended_well = reap(pid, now_or_never ? Clock::duration::zero() : kFinish);
  if (c.telnet) c.telnet->fold_enter(true);
  // The caller's time is up: the board takes them back now, as after the instant quit.
  if (time_up) console::program_exit(0);
  return caller_gone ? "hang-up" : cancelled ? "cancelled" : ended_well ? "sent" : "failed";
}

}  // namespace remote
