// The console's outside world: output paths, the key source, raw mode, signals.
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>

#include "console/console.h"
#include "console/keys.h"
#include "console/plain.h"
#include "console/row_fit.h"

namespace console {
namespace {

// ============================================================================================
// Signals: the handlers only write the signal's number into a pipe the key source polls
// ============================================================================================

int g_signal_pipe[2] = {-1, -1};
volatile sig_atomic_t g_terminating = 0;  // a terminating signal came: stop writing and leave
bool g_output_lost = false;  // a write to the output failed: the reader is gone
int g_stall_ms = -1;  // a write waiting this long without progress loses the reader (-1: never)
int g_socket_out = -1;  // a remote caller's socket: written without waiting, its flags untouched

// The signals that end the program, putting the terminal back first.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Signals the key source acts on without ending: a new size, a stop from outside (Ctrl-Z is a
// key here, so only `kill -TSTP` sends it) and the continue after a stop.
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

void install_signals(bool winch) {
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
  if (winch) catch_signal(SIGWINCH);
  for (int sig : {SIGTSTP, SIGCONT}) catch_signal(sig);
  catch_signal(SIGALRM, on_alarm);
  ::signal(SIGPIPE, SIG_IGN);  // a reader gone away shows as a failed write
  ::signal(SIGXFSZ, SIG_IGN);  // a save past the file size limit is a failed save, not the end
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
  bool signals = false;  // our handlers are installed
  // A remote caller's output made non-blocking: its file status flags as they were. They belong
  // to the open file, shared with whoever handed it over (inetd, a board), so they go back.
  int nonblock_fd = -1;
  int saved_flags = 0;
};

TtyModes& tty() {
  static TtyModes t;
  return t;
}

// Writes all of `data`. Once a terminating signal has come nothing more is written (so nothing
// can block on a reader that does not read); once a write has failed (the reader gone, the
// terminal hung up) nothing more is written and the key source ends the program.
// A remote caller's writes never wait (a socket is sent to without waiting, another descriptor is
// made non-blocking), so a caller who stops reading is noticed: after
// g_stall_ms without progress the reader counts as gone.
void write_all(int fd, std::string_view data) {
  auto progress = std::chrono::steady_clock::now();
  while (!data.empty() && !g_terminating && !g_output_lost) {
    ssize_t n = fd == g_socket_out
                    ? ::send(fd, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                    : ::write(fd, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
      progress = std::chrono::steady_clock::now();
    } else if (n < 0 && errno == EINTR) {
      continue;  // the loop looks at g_terminating again
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - progress);
      if (g_stall_ms >= 0 && waited.count() >= g_stall_ms) {
        g_output_lost = true;
        break;
      }
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      g_output_lost = true;
    }
  }
}

// The terminal's own colours and a visible cursor, as finish() ends with.
constexpr std::string_view kGiveBack = "\x1B[0m\x1B[?25h";

// After a terminating signal nothing is written that could block, but the terminal should not
// keep the magazine's last colours (or a cursor hidden mid-frame) for the shell: the few bytes
// go out when the output has room for them at once.
void give_back_if_room(int fd) {
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT))
    [[maybe_unused]] ssize_t n = ::write(fd, kGiveBack.data(), kGiveBack.size());
}

// Gives the terminal back: termios as it was. With `emergency`, also the SGR reset and visible
// cursor that finish() would have sent (for std::exit and std::terminate); after a terminating
// signal, which finish() writes nothing for, those bytes where they cannot block.
void restore_modes(bool emergency) {
  TtyModes& t = tty();
  if (t.host_fd >= 0 && g_terminating && !g_output_lost)
    give_back_if_room(t.host_fd);
  else if (emergency && t.host_fd >= 0)
    write_all(t.host_fd, kGiveBack);
  t.host_fd = -1;
  if (t.raw) {
    // Waiting for the output to drain could wait for ever once the program is told to go.
    ::tcsetattr(t.in_fd, g_terminating || g_output_lost ? TCSANOW : TCSADRAIN, &t.saved);
    t.raw = false;
  }
  if (t.nonblock_fd >= 0) {
    ::fcntl(t.nonblock_fd, F_SETFL, t.saved_flags);
    t.nonblock_fd = -1;
  }
  if (t.signals) {
    uninstall_signals();
    t.signals = false;
  }
}

void restore_at_exit() { restore_modes(true); }

[[noreturn]] void restore_and_terminate() {
  restore_modes(true);
  std::abort();
}

// Raw input on a terminal: no echo, no line editing, Ctrl-C and Ctrl-Z as bytes, CR as CR.
void enter_raw_mode(int fd) {
  TtyModes& t = tty();
  if (t.raw || !::isatty(fd) || ::tcgetattr(fd, &t.saved) != 0) return;
  termios raw = t.saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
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
  if (t.host_fd >= 0) write_all(t.host_fd, std::string(kGiveBack) + "\x1B[999;1H\r\n");
  if (t.raw) ::tcsetattr(t.in_fd, TCSADRAIN, &t.saved);
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  catch_signal(SIGTSTP);
}

// Continued after a stop (ours, or `kill -STOP` that no program sees): the shell may have set
// the terminal's modes back to its own, so raw mode is set again.
void resume_terminal() {
  TtyModes& t = tty();
  if (t.raw) ::tcsetattr(t.in_fd, TCSANOW, &t.raw_modes);
}

void arm_exit_hooks() {
  static bool armed = false;
  if (armed) return;
  armed = true;
  std::atexit(restore_at_exit);
  std::set_terminate(restore_and_terminate);
}

// ============================================================================================
// The byte stream
// ============================================================================================

class StreamOutput : public Output {
 public:
  StreamOutput(Writer write, bool bells) : write_(std::move(write)), ring_(bells) {}

  void stream(std::string_view bytes) override {
    buffer_.append(bytes);
    remote_.feed(bytes);
    // Window changes that came while a sequence was open are sent once it has closed.
    if (pending_ && model_ && !remote_.in_sequence()) sync(*model_);
  }

  void windows_changed(const ScreenModel& model) override {
    model_ = &model;
    sync(model);
  }

  void present(const ScreenModel& model) override {
    model_ = &model;
    sync(model);
    flush();
  }

  // Without `bells` this is the local speaker's beep, which the remote side has not got; with
  // them, a BEL for the remote terminal (never fed to remote_, where byte 7 is a glyph).
  void bell() override {
    if (ring_) ++bells_;
  }

  void finish(const ScreenModel& model) override {
    present(model);
    restore_modes(false);
  }

  // The remote side is put in a known state (blank, default colours, cursor home) and drawn
  // from there.
  void forget() override {
    constexpr std::string_view kReset = "\x1B[0m\x1B[2J\x1B[H";
    remote_ = ScreenModel();
    buffer_ += kReset;
    pending_ = true;
  }

 private:
  // Sends the cells in which the remote side differs from `model`, then puts the remote cursor
  // and pen back where the stream left them in `model`.
  void sync(const ScreenModel& model) {
    if (remote_.in_sequence() || model.in_sequence()) {
      pending_ = true;
      return;
    }
    pending_ = false;
    const render::Profile p = render::stream_profile();
    render::Pen pen{remote_.cursor_row(), remote_.cursor_col(), remote_.stream_attr()};
    std::string out;
    render::draw_cells(p, remote_.cells(), model.cells(), false, pen, out);
    render::move_cursor(p, model.cursor_row(), model.cursor_col(), pen, out);
    render::set_attr(p, model.stream_attr(), pen, out);
    if (out.empty()) return;
    remote_.feed(out);
    buffer_ += out;
  }

  void flush() {
    if (bells_ > 0 && !remote_.in_sequence()) {
      buffer_.append(bells_, '\a');
      bells_ = 0;
    }
    if (buffer_.empty()) return;
    write_(buffer_);
    buffer_.clear();
  }

  Writer write_;
  bool ring_;
  size_t bells_ = 0;  // BELs rung since the last present()
  ScreenModel remote_;  // what the remote side shows: every byte sent has been fed to it
  std::string buffer_;
  const ScreenModel* model_ = nullptr;
  bool pending_ = false;
};

// ============================================================================================
// The key source
// ============================================================================================

using Clock = std::chrono::steady_clock;

// What a remote connection adds to the key source: its protocol, its answers' way out, its clock.
struct Remote {
  std::shared_ptr<Protocol> protocol;
  Writer reply;
  std::shared_ptr<Watch> watch;
  bool caller = false;  // a remote caller: the end of input means nobody is there any more
};

size_t g_typeahead_peak = 0;

class FdKeySource : public KeySource {
 public:
  FdKeySource(int fd, KeyInput input, int escape_ms, TerminalOutput* host, Remote remote = {})
      : fd_(fd), decoder_(input), escape_ms_(escape_ms), host_(host), remote_(std::move(remote)) {
    // A closed input (started with <&-) has nothing to give.
    if (::fcntl(fd_, F_GETFD) == -1) eof_ = true;
  }

  ~FdKeySource() override { restore_modes(false); }

  bool key_waiting() override {
    end_if_output_lost();
    pump(0);  // with the queue full, only a hang-up is looked for
    if (host_ && host_->too_small()) return false;  // held until the magazine can be seen
    return !queue_.empty();
  }

  uint8_t next_key(Output& out, const ScreenModel& model) override {
    while (true) {
      end_if_output_lost();
      if (host_ && host_->needs_redraw()) out.present(model);
      bool hold = host_ && host_->too_small();
      if (!hold && !queue_.empty()) {
        uint8_t key = queue_.front();
        queue_.pop_front();
        // An extended key's scan code belongs to its 0, which the watch has seen.
        if (!remote_.watch || scan_next_ || remote_.watch->key()) {
          scan_next_ = !scan_next_ && key == 0;
          return key;
        }
        if (key == 0 && !queue_.empty()) queue_.pop_front();  // the scan code goes with it
        show(out, model);
        continue;
      }
      if (eof_) program_exit(0, ExitReason::end_of_input);
      int due = remote_.watch ? remote_.watch->due_ms() : -1;
      if (remote_.watch && due == 0) {
        remote_.watch->act();
        show(out, model);
        continue;
      }
      pump(due);
    }
  }

 private:
  // What the watch drew (or put back) goes out at once.
  static void show(Output& out, const ScreenModel& model) {
    out.windows_changed(model);
    out.present(model);
  }

  // Nobody sees the screens any more: the program ends as at the end of input.
  static void end_if_output_lost() {
    if (g_output_lost) program_exit(0, ExitReason::end_of_input);
  }

  // Waits up to `timeout_ms` (negative: as long as it takes) for input or a signal and handles
  // what came. A held ESC is resolved once it has waited escape_ms_.
  void pump(int timeout_ms) {
    int wait = timeout_ms;
    if (decoder_.pending()) {
      auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_);
      int left = escape_ms_ - static_cast<int>(held.count());
      if (left <= 0) {
        resolve_timeout();
        return;
      }
      wait = wait < 0 ? left : std::min(wait, left);
    }
    if (eof_) return;
    // A full queue is not added to: the rest waits in the connection (a caller who floods it is
    // held back in their own send buffer). A remote caller's hang-up is still seen at once; a
    // local input is left alone until there is room (what a pipe still holds counts).
    const bool full = queue_.size() >= kTypeAheadKeys;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
    if (full && remote_.caller) fds[0].events = POLLRDHUP;
    if (full && !remote_.caller) fds[0].fd = -1;
    int ready = ::poll(fds, g_signal_pipe[0] >= 0 ? 2 : 1, wait);
    if (ready < 0) {
      if (errno != EINTR) eof_ = true;
      // A signal interrupted the wait: its byte is in the pipe for the next round.
      return;
    }
    if (ready > 0 && g_signal_pipe[0] >= 0 && (fds[1].revents & POLLIN)) handle_signals();
    constexpr short kHangUp = POLLRDHUP | POLLHUP | POLLERR | POLLNVAL;
    if (ready > 0 && full && (fds[0].revents & kHangUp)) caller_gone();
    if (ready > 0 && !full && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
      read_input();
    if (decoder_.pending()) {
      auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte_);
      if (held.count() >= escape_ms_) resolve_timeout();
    }
  }

  void handle_signals() {
    unsigned char sigs[16];
    ssize_t n;
    while ((n = ::read(g_signal_pipe[0], sigs, sizeof sigs)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        int sig = sigs[i];
        if (sig == SIGWINCH) {
          if (host_) host_->resized();
        } else if (sig == SIGTSTP || sig == SIGCONT) {
          if (sig == SIGTSTP) suspend_terminal();
          resume_terminal();
          if (host_) host_->resized();  // what the shell wrote meanwhile goes: all is drawn again
        } else {
          program_exit(128 + sig, ExitReason::signal);
        }
      }
    }
  }

  // A remote caller hung up: nobody will see what the keys typed ahead would draw, so the
  // session ends now rather than after them.
  void caller_gone() {
    eof_ = true;
    if (remote_.caller) program_exit(0, ExitReason::end_of_input);
  }

  void read_input() {
    // No more than the queue has room for (a held sequence may add its few bytes).
    char buf[4096];
    ssize_t n = ::read(fd_, buf, std::min(sizeof buf, kTypeAheadKeys - queue_.size()));
    if (n > 0) {
      std::string_view bytes(buf, static_cast<size_t>(n));
      std::string data, reply;
      if (remote_.protocol) {
        remote_.protocol->receive(bytes, data, reply);
        if (!reply.empty()) remote_.reply(reply);
        bytes = data;
        if (bytes.empty()) return;  // only the protocol's own commands
      }
      std::deque<uint8_t> keys;
      decoder_.feed(bytes, keys);
      last_byte_ = Clock::now();
      take(keys);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // End of input, or the terminal hung up (EIO): what is held still counts, locally.
      caller_gone();
      resolve_timeout();
    }
  }

  void resolve_timeout() {
    std::deque<uint8_t> keys;
    decoder_.timeout(keys);
    take(keys);
  }

  // Queues decoded keys; Ctrl-C (a lone 3, not the scan code after a 0) ends the program.
  void take(const std::deque<uint8_t>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == 0 && i + 1 < keys.size()) {
        queue_.push_back(0);
        queue_.push_back(keys[++i]);
      } else if (keys[i] == 3) {
        program_exit(0, ExitReason::interrupted);
      } else {
        queue_.push_back(keys[i]);
      }
    }
    g_typeahead_peak = std::max(g_typeahead_peak, queue_.size());
  }

  int fd_;
  KeyDecoder decoder_;
  int escape_ms_;
  TerminalOutput* host_;
  Remote remote_;
  bool scan_next_ = false;  // the last key given was a 0: a scan code follows
  std::deque<uint8_t> queue_;  // DOS key bytes typed ahead
  Clock::time_point last_byte_ = Clock::now();
  bool eof_ = false;
};

TerminalSize size_of_fd(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

bool wants_cp437(const char* term) {
  if (!term) return false;
  std::string_view t = term;
  return t == "syncterm" || t == "ansi-bbs" || t == "pcansi";
}

}  // namespace

// ============================================================================================
// The host terminal
// ============================================================================================

std::string size_notice(TerminalSize size) {
  const std::string now = std::to_string(size.cols) + "x" + std::to_string(size.rows);
  std::string notice = "Quillpost Magazine needs at least 80x24; this one is " + now + ".";
  const auto width = static_cast<size_t>(std::max(size.cols, 1));
  if (notice.size() > width) notice = "Needs 80x24; now " + now;
  if (notice.size() > width) notice.resize(width);  // narrower than that: as much as fits
  return notice;
}

TerminalOutput::TerminalOutput(Writer write, Sizer size, render::Palette palette,
                               bool background_erase)
    : write_(std::move(write)),
      size_of_(std::move(size)),
      palette_(palette),
      background_erase_(background_erase) {}

int TerminalOutput::choose_left_out(const ScreenModel& model) {
  const int preferred = fit::row_to_leave_out(model.cells(), model.cursor_row());
  if (!shown_valid_ || left_out_ == 0) return preferred;
  if (model.cells() == model_) return left_out_;  // only the cursor moved: nothing shifts
  // The row left out so far still shows nothing and is not the cursor's: keep it when that
  // sends less than closing the rows up over the preferred one.
  if (left_out_ == preferred || fit::loss(model.cells(), left_out_) != 0 ||
      model.cursor_row() == left_out_)
    return preferred;
  render::Pen keep_pen = pen_, move_pen = pen_;
  Grid keep_grid, move_grid;
  size_t keep = draw(model, left_out_, keep_pen, keep_grid).size();
  size_t move = draw(model, preferred, move_pen, move_grid).size();
  return keep < move ? left_out_ : preferred;
}

std::string TerminalOutput::draw(const ScreenModel& model, int left_out, render::Pen& pen,
                                 Grid& grid) const {
  render::Profile p = render::host_profile(palette_, origin_row_, origin_col_);
  p.background_erase = background_erase_;
  p.right_edge = origin_col_ + kCols == size_.cols;
  p.erase_above = p.right_edge && origin_col_ == 0 && origin_row_ == 0;
  int cursor_row = model.cursor_row();
  if (left_out > 0) {
    grid = fit::without_row(model.cells(), left_out);
    p.rows = kRows - 1;
    cursor_row = fit::shown_row(cursor_row, left_out);
  } else {
    grid = model.cells();
  }
  std::string out, cells;
  render::draw_cells(p, shown_, grid, !shown_valid_, pen, cells);
  if (!cells.empty()) out += "\x1B[?25l" + cells;  // no cursor flying over the page
  render::move_cursor(p, cursor_row, model.cursor_col(), pen, out);
  if (!cells.empty()) out += "\x1B[?25h";
  return out;
}

std::string TerminalOutput::frame(const ScreenModel& model) {
  if (!size_known_) {
    size_ = size_of_();
    size_known_ = true;
    shown_valid_ = false;
    if (too_small()) {
      // The notice instead; the magazine is drawn in full once it fits.
      pen_ = {};
      return "\x1B[0m\x1B[H\x1B[2J" + size_notice(size_);
    }
  }
  if (too_small()) return {};
  std::string out;
  if (!shown_valid_) {
    fit_ = size_.rows < kRows;
    origin_row_ = fit_ ? 0 : (size_.rows - kRows) / 2;
    origin_col_ = (size_.cols - kCols) / 2;
    out = "\x1B[0m\x1B[H\x1B[2J";
    pen_ = {};
  }
  const int left_out = fit_ ? choose_left_out(model) : 0;
  Grid grid;
  out += draw(model, left_out, pen_, grid);
  shown_ = grid;
  model_ = model.cells();
  left_out_ = left_out;
  shown_valid_ = true;
  return out;
}

void TerminalOutput::present(const ScreenModel& model) {
  std::string out = frame(model) + bells_;
  bells_.clear();
  if (!out.empty()) write_(out);
}

// The bell rings with the next frame, in the same write.
void TerminalOutput::bell() { bells_ += '\a'; }

void TerminalOutput::finish(const ScreenModel& model) {
  // The last frame stays on the terminal with the cursor where the program left it; the
  // terminal's own colours and cursor come back.
  std::string out = frame(model) + bells_;
  bells_.clear();
  out += "\x1B[0m\x1B[?25h";
  write_(out);
  pen_.attr = -1;
  restore_modes(false);
}

std::unique_ptr<Output> make_stream_output(Writer write, bool bells) {
  return std::make_unique<StreamOutput>(std::move(write), bells);
}

bool ending() { return g_terminating || g_output_lost; }

size_t typeahead_peak() { return g_typeahead_peak; }

void write_fully(int fd, std::string_view bytes) { write_all(fd, bytes); }

void open_host(const HostOptions& options) {
  bool host = !options.remote && ::isatty(options.out_fd) && !options.force_cp437 &&
              !wants_cp437(std::getenv("TERM"));
  bool in_tty = ::isatty(options.in_fd);
  g_output_lost = false;
  g_stall_ms = -1;
  g_socket_out = -1;
  install_signals(host);
  tty().signals = true;
  arm_exit_hooks();
  enter_raw_mode(options.in_fd);
  // A lone ESC is told from a sequence by a pause: short on a terminal, longer over a pipe or a
  // socket, where a sequence may arrive in pieces.
  int escape_ms = in_tty ? 25 : 300;
  int out_fd = options.out_fd;
  Writer writer = [out_fd](std::string_view bytes) { write_all(out_fd, bytes); };
  // A remote caller's connection: writes that wait on the caller bounded, the protocol between
  // the bytes and the wire; and the session's clock, remote or not.
  Remote link{nullptr, writer, options.watch, options.remote};
  g_typeahead_peak = 0;
  if (options.remote) {
    // A caller who stops reading must not hold the program in a write for ever.
    struct stat st {};
    if (::fstat(out_fd, &st) == 0 && S_ISSOCK(st.st_mode)) {
      g_socket_out = out_fd;
    } else if (int flags = ::fcntl(out_fd, F_GETFL); flags >= 0 && tty().nonblock_fd < 0) {
      tty().nonblock_fd = out_fd;
      tty().saved_flags = flags;
      ::fcntl(out_fd, F_SETFL, flags | O_NONBLOCK);
    }
    g_stall_ms = static_cast<int>(options.stall_seconds * 1000);
    if (std::shared_ptr<Protocol> protocol = options.protocol) {
      Writer raw = writer;
      raw(protocol->greeting());
      writer = [raw, protocol](std::string_view bytes) {
        std::string wire;
        protocol->send(bytes, wire);
        raw(wire);
      };
      link.protocol = protocol;
    }
  }
  if (options.plain || options.ascii) {
    // Lines of text: a terminal's line discipline adds the CR to each LF; a pipe or a socket
    // (a door caller) gets CR LF from us.
    bool tty_out = !options.remote && ::isatty(out_fd);
    // A terminal whose locale is not UTF-8 gets ASCII rather than bytes it would garble.
    bool ascii = options.ascii ||
                 (tty_out && !plain::utf8_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                                 std::getenv("LANG")));
    install(make_plain_output(writer, {ascii, !tty_out}),
            std::make_unique<FdKeySource>(options.in_fd,
                                          tty_out || in_tty ? KeyInput::utf8 : KeyInput::cp437,
                                          escape_ms, nullptr, std::move(link)));
  } else if (host) {
    tty().host_fd = out_fd;
    auto out = std::make_unique<TerminalOutput>(
        writer, [out_fd] { return size_of_fd(out_fd); },
        host_palette(options.colors, std::getenv("TERM"), std::getenv("COLORTERM"),
                     std::getenv("NO_COLOR")),
        erases_in_background(std::getenv("TERM"), std::getenv("TMUX")));
    TerminalOutput* screen = out.get();
    install(std::move(out), std::make_unique<FdKeySource>(options.in_fd, KeyInput::utf8,
                                                          escape_ms, screen, std::move(link)));
  } else {
    install(make_stream_output(writer, options.remote),
            std::make_unique<FdKeySource>(options.in_fd, KeyInput::cp437, escape_ms, nullptr,
                                          std::move(link)));
  }
}

}  // namespace console
