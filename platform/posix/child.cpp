// Child processes on POSIX: fork and execve with the signals ours blocked until the child has its
// own, pipes for its standard input and output, waitpid, SIGTERM and SIGKILL.
#include "platform/child.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal.h"

namespace platform {
namespace {

// In the child, between fork and exec: the pipes as its standard input and output, nothing of
// ours on standard error (which may be the caller's connection), and no other descriptor: not the
// connection, nor any the board left open to the program.
[[noreturn]] void exec_child(const int in[2], const int out[2], const std::string& folder,
                             const char* program, const char* const* argv, const char* const* envp,
                             const sigset_t& before) {
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ::dup2(in[0], 0);
  ::dup2(out[1], 1);
  if (null >= 0) ::dup2(null, 2);
  if (::close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
  }
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  ::execve(program, const_cast<char* const*>(argv), const_cast<char* const*>(envp));
  ::_exit(127);
}

}  // namespace

bool starts_children() { return true; }

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (true) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate = dir + "/" + name;
      struct stat st{};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

Child::Child(const std::string& program, const std::vector<std::string>& args,
             const std::string& folder) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  // No environment of ours but the search path: the board may have put in it what is none of a
  // caller-driven program's business. Built before the fork, as the child may not allocate.
  std::string path_entry = "PATH=";
  const char* search = std::getenv("PATH");
  path_entry += search ? search : "/usr/bin:/bin";
  const char* envp[] = {path_entry.c_str(), nullptr};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  // Signals wait until the child has given up our handlers: a signal it caught with them would
  // reach our own signal pipe, which it shares until exec.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t pid = ::fork();
  if (pid == 0) exec_child(in, out, folder, program.c_str(), argv.data(), envp, before);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(in[0]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[1]);
    ::close(out[0]);
    return;
  }
  pid_ = pid;
  to_ = in[1];
  from_ = out[0];
  ::fcntl(to_, F_SETFL, ::fcntl(to_, F_GETFL) | O_NONBLOCK);
}

Child::~Child() {
  close_to_child();
  close_from_child();
}

void Child::close_to_child() {
  if (to_ >= 0) ::close(to_);
  to_ = -1;
}

void Child::close_from_child() {
  if (from_ >= 0) ::close(from_);
  from_ = -1;
}

bool Child::reap(std::chrono::steady_clock::duration grace) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + grace;
  bool termed = false;
  const auto pid = static_cast<pid_t>(pid_);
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

bool wait_any(Watched* handles, std::size_t count, int timeout_ms) {
  pollfd fds[8];
  if (count > 8) count = 8;
  for (std::size_t i = 0; i < count; ++i) {
    const Watched::For want = handles[i].want;
    short events = want == Watched::For::input ? POLLIN
                   : want == Watched::For::output ? POLLOUT
                                                  : POLLRDHUP;
    fds[i] = {handles[i].fd, events, 0};
  }
  const bool failed = ::poll(fds, static_cast<nfds_t>(count), timeout_ms) < 0 && errno != EINTR;
  for (std::size_t i = 0; i < count; ++i) {
    const short got = fds[i].revents;
    const short ready = handles[i].want == Watched::For::output ? POLLOUT : POLLIN;
    handles[i].ready = got & (ready | POLLHUP | POLLERR);
    handles[i].hung_up = got & (POLLRDHUP | POLLHUP | POLLERR);
  }
  return !failed;
}

long write_some(int fd, std::string_view data) {
  ssize_t n = ::write(fd, data.data(), data.size());
  if (n >= 0) return n;
  return errno == EAGAIN || errno == EINTR ? -1 : 0;
}

}  // namespace platform
