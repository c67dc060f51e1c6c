// The terminal on POSIX: signals whose handlers only write their number into a pipe the wait
// polls; termios modes saved once and put back on every way out; poll for input.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/output.h"

namespace platform {
namespace {

// ============================================================================================
// Signals
// ============================================================================================

int g_signal_pipe[2] = {-1, -1};
volatile sig_atomic_t g_terminating = 0;  // a terminating signal came: stop writing and leave

// The signals that end the program, putting the terminal back first.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Signals the wait passes on without ending: a new size, a stop from outside (Ctrl-Z is a key
// here, so only `kill -TSTP` sends it) and the continue after a stop.
bool is_passing(int sig) { return sig == SIGWINCH || sig == SIGTSTP || sig == SIGCONT; }

void on_signal(int sig) {
  int saved = errno;
  if (!is_passing(sig)) {
    g_terminating = sig;
    // A write that began just before this signal would not see it and could block for ever on
    // a reader that never reads: the alarm interrupts it.
    ::alarm(1);
  }
  auto byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
  errno = saved;
}

void on_alarm(int) {}  // only there to interrupt a blocked write

// Our handler for `sig`: no SA_RESTART, so a blocked write or poll comes back with EINTR.
void catch_signal(int sig, void (*handler)(int) = on_signal) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  ::sigaction(sig, &sa, nullptr);
}

// Once the terminal is given back, signals do what they did before the magazine started.
void uninstall_signals() {
  ::alarm(0);
  for (int sig : kTerminatingSignals) ::signal(sig, SIG_DFL);
  for (int sig : {SIGWINCH, SIGALRM, SIGTSTP, SIGCONT}) ::signal(sig, SIG_DFL);
}

// ============================================================================================
// Terminal modes: saved once, put back on every way out
// ============================================================================================

struct TtyModes {
  bool raw = false;
  int in_fd = -1;
  termios saved{};
  termios raw_modes{};  // what enter_raw_mode set, to set again after a stop
  int host_fd = -1;  // the host terminal, whose SGR and cursor the last resort resets
  std::string give_back, stopping;  // what it is sent then (set_host)
  bool signals = false;  // our handlers are installed
};

TtyModes& tty() {
  static TtyModes t;
  return t;
}

// After a terminating signal nothing is written that could block, but the terminal should not
// keep the magazine's last colours (or a cursor hidden mid-frame) for the shell: the few bytes
// go out when the output has room for them at once.
void give_back_if_room(int fd, std::string_view bytes) {
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT))
    [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size());
}

}  // namespace

bool is_terminal(int fd) { return ::isatty(fd); }

Size terminal_size(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) == -1; }

void install_signals(bool resize) {
  if (g_signal_pipe[0] < 0) {
    if (::pipe(g_signal_pipe) != 0) return;
    for (int& fd : g_signal_pipe) {
      // Above the standard descriptors: with standard input closed the pipe would take fd 0,
      // and the key source would read its own signals as keys.
      int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      if (high >= 0) {
        ::close(fd);
        fd = high;
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  g_terminating = 0;
  for (int sig : kTerminatingSignals) catch_signal(sig);
  if (resize) catch_signal(SIGWINCH);
  for (int sig : {SIGTSTP, SIGCONT}) catch_signal(sig);
  catch_signal(SIGALRM, on_alarm);
  ::signal(SIGPIPE, SIG_IGN);  // a reader gone away shows as a failed write
  ::signal(SIGXFSZ, SIG_IGN);  // a save past the file size limit is a failed save, not the end
  tty().signals = true;
}

bool terminating() { return g_terminating != 0; }

bool take_signal(Signal& signal) {
  unsigned char sig = 0;
  if (g_signal_pipe[0] < 0 || ::read(g_signal_pipe[0], &sig, 1) != 1) return false;
  SignalKind kind = SignalKind::terminate;
  if (sig == SIGWINCH) kind = SignalKind::resize;
  if (sig == SIGTSTP) kind = SignalKind::stop;
  if (sig == SIGCONT) kind = SignalKind::resume;
  signal = {kind, sig};
  return true;
}

void set_host(int fd, std::string_view give_back, std::string_view stopping) {
  tty().host_fd = fd;
  tty().give_back.assign(give_back);
  tty().stopping.assign(stopping);
}

// Gives the terminal back: termios as it was. With `emergency`, also the SGR reset and visible
// cursor that finish() would have sent (for std::exit and std::terminate); after a terminating
// signal, which finish() writes nothing for, those bytes where they cannot block.
void restore_modes(bool emergency) {
  TtyModes& t = tty();
  if (t.host_fd >= 0 && g_terminating && !output_lost())
    give_back_if_room(t.host_fd, t.give_back);
  else if (emergency && t.host_fd >= 0)
    write_output(t.host_fd, t.give_back);
  t.host_fd = -1;
  if (t.raw) {
    // Waiting for the output to drain could wait for ever once the program is told to go.
    ::tcsetattr(t.in_fd, g_terminating || output_lost() ? TCSANOW : TCSADRAIN, &t.saved);
    t.raw = false;
  }
  give_back_flags();
  if (t.signals) {
    uninstall_signals();
    t.signals = false;
  }
}

namespace {

// Sets `modes` on `fd`. From the background the terminal stops the program (SIGTTOU) until the
// shell brings it to the foreground; our SIGCONT handler then makes the call fail with EINTR, so
// it is made again, now from the foreground (or stopped again after a `bg`). Where nobody could
// bring it back (SIGTTOU ignored, an orphaned group) the call succeeds or fails at once.
bool set_modes(int fd, const termios& modes) {
  while (::tcsetattr(fd, TCSANOW, &modes) != 0)
    if (errno != EINTR) return false;
  return true;
}

// The modes of `fd` once the program is in the foreground. Started in the background (`&`), it
// stops as job control stops a program that sets a terminal's modes, and reads them after `fg`:
// the modes read meanwhile would be the shell's line editor's, not the shell's own.
bool foreground_modes(int fd, termios& modes) {
  for (;;) {
    if (::tcgetattr(fd, &modes) != 0) return false;
    const pid_t owner = ::tcgetpgrp(fd);
    if (owner < 0 || owner == ::getpgrp()) return true;
    // Setting the modes as they are: the terminal stops us here, until the shell continues us.
    if (::tcsetattr(fd, TCSANOW, &modes) == 0) return true;  // SIGTTOU ignored: allowed
    if (errno != EINTR) return false;  // an orphaned group: nobody will bring it back
  }
}

}  // namespace

// Raw input on a terminal: no echo, no line editing, Ctrl-C and Ctrl-Z as bytes, CR as CR.
void enter_raw_mode(int fd) {
  TtyModes& t = tty();
  if (t.raw || !::isatty(fd) || !foreground_modes(fd, t.saved)) return;
  termios raw = t.saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (set_modes(fd, raw)) {
    t.raw = true;
    t.in_fd = fd;
    t.raw_modes = raw;
  }
}

// Stopped from outside: the terminal goes back to the shell as it was (modes, colours, a visible
// cursor, the cursor below the screen for the shell's "Stopped"), then the program stops. It
// returns once continued, with raw mode set again (see resume_terminal).
void suspend_terminal() {
  TtyModes& t = tty();
  if (t.host_fd >= 0) write_output(t.host_fd, std::string(t.give_back) + std::string(t.stopping));
  if (t.raw) ::tcsetattr(t.in_fd, TCSADRAIN, &t.saved);
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  catch_signal(SIGTSTP);
}

// Continued after a stop (ours, or `kill -STOP` that no program sees): the shell may have set
// the terminal's modes back to its own, so raw mode is set again.
void resume_terminal() {
  TtyModes& t = tty();
  if (t.raw) set_modes(t.in_fd, t.raw_modes);
}

Ready wait(int fd, Listen listen, int timeout_ms) {
  pollfd fds[2] = {{fd, POLLIN | POLLRDHUP, 0}, {g_signal_pipe[0], POLLIN, 0}};
  if (listen == Listen::hang_up) fds[0].events = POLLRDHUP;
  if (listen == Listen::nothing) fds[0].fd = -1;
  Ready r;
  int ready = ::poll(fds, g_signal_pipe[0] >= 0 ? 2 : 1, timeout_ms);
  if (ready < 0) {
    // A signal interrupted the wait: its byte is in the pipe for the next round.
    r.failed = errno != EINTR;
    return r;
  }
  if (ready == 0) return r;
  const short got = fds[0].revents;
  r.readable = got & (POLLIN | POLLHUP | POLLERR | POLLNVAL);
  r.hung_up = got & (POLLRDHUP | POLLHUP | POLLERR);
  r.closed = got & POLLNVAL;
  r.signal = g_signal_pipe[0] >= 0 && (fds[1].revents & POLLIN);
  return r;
}

long read_input(int fd, char* buf, std::size_t most) {
  ssize_t n = ::read(fd, buf, most);
  if (n >= 0) return n;
  return errno == EINTR || errno == EAGAIN ? -1 : 0;
}

// A POSIX terminal gives bytes: its keys are decoded from them.
bool gives_key_records(int) { return false; }
long read_key_records(int, KeyRecord*, std::size_t) { return 0; }

// ... and is drawn with the bytes written to it.
bool is_cell_console(int) { return false; }
std::unique_ptr<CellScreen> open_cell_screen(int, const uint32_t (&)[16]) { return nullptr; }

}  // namespace platform
