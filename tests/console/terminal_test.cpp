// The terminal layer on real descriptors: failed writes, closed input, terminating signals and raw
// mode. Scenarios that could block for ever run in a child process that the test ends after a
// while; the child is this test program started again, so it begins with nothing set up (no
// signal pipe, no handlers, standard descriptors as the test arranged them).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/terminal.h"
#include "support/sleeps.h"

namespace {

constexpr const char* kScenarioVariable = "QP_TERMINAL_SCENARIO";

// Descriptors a child scenario finds open.
constexpr int kChildIn = 3;     // its input
constexpr int kChildOut = 4;    // its output
constexpr int kChildReady = 5;  // it writes a byte here once its console is open

// Exit codes of a child scenario.
constexpr int kAsExpected = 10;
constexpr int kWrongExit = 11;
constexpr int kNoExit = 12;
constexpr int kBadStart = 13;

std::optional<console::ProgramExit> exit_of_read() {
  try {
    console::read_key();
  } catch (const console::ProgramExit& e) {
    return e;
  }
  return std::nullopt;
}

void tell_ready() {
  char byte = 'r';
  [[maybe_unused]] ssize_t n = ::write(kChildReady, &byte, 1);
}

// Writes to `fd` until it takes no more, leaving it as blocking as it was.
void fill(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string chunk(4096, 'x');
  while (::write(fd, chunk.data(), chunk.size()) > 0) {
  }
  ::fcntl(fd, F_SETFL, flags);
}

// --- the scenarios, as the child runs them --------------------------------------------------

// Standard input was closed: the first key read ends the program as at the end of input.
int closed_input() {
  if (::fcntl(0, F_GETFD) != -1) return kBadStart;  // something took fd 0 before we began
  console::HostOptions options;
  options.in_fd = 0;
  options.out_fd = kChildOut;
  console::open_host(options);
  auto e = exit_of_read();
  console::uninstall();
  if (!e) return kNoExit;
  return e->status == 0 && e->reason == console::ExitReason::end_of_input ? kAsExpected
                                                                         : kWrongExit;
}

// The output fails: the next key read ends the program as at the end of input, and so does
// asking whether a key is waiting.
int output_lost() {
  console::HostOptions options;
  options.in_fd = kChildIn;
  options.out_fd = kChildOut;
  console::open_host(options);
  console::show_screen("Quillpost Magazine");
  auto e = exit_of_read();
  if (!e) return kNoExit;
  if (e->status != 0 || e->reason != console::ExitReason::end_of_input) return kWrongExit;
  bool ended = false;
  try {
    console::key_waiting();
  } catch (const console::ProgramExit& again) {
    ended = again.reason == console::ExitReason::end_of_input;
  }
  console::uninstall();
  return ended ? kAsExpected : kNoExit;
}

// The output takes nothing more; a SIGTERM comes while the program writes to it. The program
// ends with 128 + 15 and gives the terminal back without waiting for the output.
int terminated_while_writing() {
  fill(kChildOut);
  console::HostOptions options;
  options.in_fd = kChildIn;
  options.out_fd = kChildOut;
  console::open_host(options);
  tell_ready();
  console::show_screen(std::string(3000, 'Q'));
  auto e = exit_of_read();
  console::uninstall();
  if (!e) return kNoExit;
  return e->reason == console::ExitReason::signal ? e->status : kWrongExit;
}

int run_scenario(std::string_view name) {
  if (name == "closed_input") return closed_input();
  if (name == "output_lost") return output_lost();
  if (name == "terminated_while_writing") return terminated_while_writing();
  return kBadStart;
}

// Runs the scenario named in the environment, before any test, and ends the child with its code.
class Scenarios : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* name = std::getenv(kScenarioVariable)) ::_exit(run_scenario(name));
  }
};
[[maybe_unused]] ::testing::Environment* const kScenarios =
    ::testing::AddGlobalTestEnvironment(new Scenarios);

// --- the parent's side ----------------------------------------------------------------------

struct ChildEnd {
  bool timed_out = false;
  int code = -1;    // the exit code, when it exited
  int signal = 0;   // the signal that killed it, when one did
};

std::string describe(const ChildEnd& end) {
  if (end.timed_out) return "still running after the time allowed";
  if (end.signal) return "killed by signal " + std::to_string(end.signal);
  return "exit code " + std::to_string(end.code);
}

// A descriptor of the parent's, and the number the child finds it under.
struct Give {
  int from, to;
};

// Starts `scenario` in a child with the descriptors `give` (and with standard input closed when
// `close_stdin`); `meanwhile` runs in the parent once the child is started.
ChildEnd run_child(const char* scenario, std::vector<Give> give, bool close_stdin = false,
                   const std::function<void(pid_t)>& meanwhile = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // Out of the way first, so that no descriptor given lands on one still to be given.
    for (Give& g : give) g.from = ::fcntl(g.from, F_DUPFD_CLOEXEC, 64);
    for (const Give& g : give) ::dup2(g.from, g.to);  // open across exec
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);  // the test framework's own output
    ::close(null);
    if (close_stdin) ::close(0);
    ::setenv(kScenarioVariable, scenario, 1);
    ::execl("/proc/self/exe", "test_console", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ChildEnd end;
  if (pid < 0) return end;
  if (meanwhile) meanwhile(pid);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      end.timed_out = true;
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) end.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

// Both ends of a pipe, closed on exec (a child gets only what it is given).
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void close(int end) {
    ::close(fd[end]);
    fd[end] = -1;
  }
  int fd[2] = {-1, -1};
};

// A pseudo-terminal: the master, and the slave a program takes as its terminal.
struct Pty {
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(slave, 0);
  }
  ~Pty() {
    ::close(slave);
    ::close(master);
  }
  int master = -1, slave = -1;
};

bool cooked(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO) &&
         (t.c_lflag & ISIG);
}

TEST(TerminalInput, ClosedStandardInputIsTheEndOfInput) {
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ChildEnd end = run_child("closed_input", {{null, kChildOut}}, true);
  ::close(null);
  EXPECT_EQ(describe(end), describe(ChildEnd{false, kAsExpected, 0}));
}

// Ways the reader of the output can go: every one ends the program, even with the keyboard
// still there and silent.
TEST(TerminalOutput, AFailedWriteEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<int()> make_output;  // a descriptor writes to fail on
  };
  const Case cases[] = {
      {"pipe whose reader has gone",
       [] {
         int fds[2];
         EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
         ::close(fds[0]);
         return fds[1];
       }},
      {"socket whose peer has gone",
       [] {
         int fds[2];
         EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
         ::close(fds[1]);
         return fds[0];
       }},
      {"descriptor open only for reading",
       [] { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }},
  };
  for (const Case& c : cases) {
    Pipe keyboard;  // kept open and silent, as a terminal nobody types at
    int out = c.make_output();
    ASSERT_GE(out, 0) << c.name;
    ChildEnd end = run_child("output_lost", {{keyboard.fd[0], kChildIn}, {out, kChildOut}});
    ::close(out);
    EXPECT_EQ(describe(end), describe(ChildEnd{false, kAsExpected, 0})) << c.name;
  }
}

// Outputs nobody reads, already full: SIGTERM still ends the program at once with 143, and a
// terminal is given back cooked without waiting for its output to drain.
TEST(TerminalSignals, TerminateWhileTheOutputIsStuck) {
  struct Case {
    const char* name;
    bool terminal;
  };
  for (const Case& c : {Case{"pipe", false}, Case{"socket", false}, Case{"terminal", true}}) {
    Pipe keyboard, ready;
    int fds[2] = {-1, -1};
    std::optional<Pty> pty;
    int in = keyboard.fd[0], out = -1;
    if (c.terminal) {
      pty.emplace();
      in = out = pty->slave;
    } else if (std::string_view(c.name) == "pipe") {
      ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      out = fds[1];
    } else {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
      out = fds[1];
    }
    ChildEnd end = run_child(
        "terminated_while_writing", {{in, kChildIn}, {out, kChildOut}, {ready.fd[1], kChildReady}},
        false, [&](pid_t pid) {
          ready.close(1);
          pollfd p{ready.fd[0], POLLIN, 0};
          // Ready, the child's only wait is the write nobody takes: the signal comes once it
          // sleeps there.
          if (::poll(&p, 1, 15000) == 1) {
            EXPECT_TRUE(support::sleeps_soon(pid)) << c.name;
            ::kill(pid, SIGTERM);
          }
        });
    EXPECT_EQ(describe(end), describe(ChildEnd{false, 128 + SIGTERM, 0})) << c.name;
    if (c.terminal) {
      EXPECT_TRUE(cooked(pty->slave)) << "the terminal is left raw";
    }
    for (int f : fds)
      if (f >= 0) ::close(f);
  }
}

// Every terminating signal puts the terminal back as it was, ends the program with 128 + its
// number, and gets its own default action back.
TEST(TerminalSignals, EveryTerminatingSignalGivesTheTerminalBack) {
  const std::pair<int, int> cases[] = {
      {SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}, {SIGQUIT, 131}};
  for (auto [sig, status] : cases) {
    Pty pty;
    ASSERT_TRUE(cooked(pty.slave));
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    console::HostOptions options;
    options.in_fd = pty.slave;
    options.out_fd = null;
    console::open_host(options);
    EXPECT_FALSE(cooked(pty.slave)) << sig;
    ::raise(sig);
    auto e = exit_of_read();
    console::uninstall();
    ::close(null);
    ASSERT_TRUE(e.has_value()) << sig;
    EXPECT_EQ(e->status, status);
    EXPECT_EQ(e->reason, console::ExitReason::signal);
    EXPECT_TRUE(cooked(pty.slave)) << sig;
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
  }
}

// What the terminal was sent until it had nothing more to give.
std::string drain(int fd) {
  std::string out;
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 100) == 1 && (p.revents & POLLIN)) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// A terminating signal stops the drawing, but the terminal still gets its own colours and its
// cursor back, so that what the shell prints next is not in the magazine's last colours.
TEST(TerminalSignals, TheTerminalGetsItsColoursAndCursorBackAndAFreshLine) {
  const char* term = std::getenv("TERM");
  const std::string saved_term = term ? term : "";
  ::setenv("TERM", "xterm", 1);
  for (int sig : {SIGTERM, SIGHUP}) {
    Pty pty;
    console::HostOptions options;
    options.in_fd = options.out_fd = pty.slave;
    console::open_host(options);
    console::show_screen("\x1B[2J\x1B[1;33;44mQuillpost Magazine");
    console::show_now();
    ::raise(sig);
    auto e = exit_of_read();
    console::uninstall();
    EXPECT_TRUE(e.has_value()) << sig;
    const std::string sent = drain(pty.master);
    EXPECT_NE(sent.find("Quillpost Magazine"), std::string::npos) << sig;
    // Then the cursor on a fresh line below the screen (the pty turns LF into CR LF).
    EXPECT_TRUE(sent.ends_with("\x1B[0m\x1B[?25h\x1B[25;1H\r\r\n")) << sig << testing::PrintToString(sent);
  }
  if (term)
    ::setenv("TERM", saved_term.c_str(), 1);
  else
    ::unsetenv("TERM");
}

}  // namespace
