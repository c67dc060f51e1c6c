// The console's outside world: the host terminal (UTF-8, rendered from the model), the byte stream
// (CP437 exactly as the program writes it, for ANSI-BBS terminals and doors), the key source on a
// file descriptor, raw mode, signals, and putting the terminal back on every way out.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/render.h"
#include "console/screen_model.h"

namespace console {

// How many colours the host terminal is given: guessed from the environment, or asked for.
enum class ColorDepth { guess, none, c16, c256, truecolor };

// A remote connection's protocol, between the descriptors and the console (telnet): what arrives
// becomes the caller's own bytes, what the console writes becomes what goes on the wire.
class Protocol {
 public:
  virtual ~Protocol() = default;
  // What goes on the wire before anything else (the opening negotiation).
  virtual std::string greeting() = 0;
  // Bytes that arrived: the caller's bytes, every command removed, are appended to `data`, and
  // answers the protocol owes the peer to `reply`.
  virtual void receive(std::string_view bytes, std::string& data, std::string& reply) = 0;
  // Bytes for the caller, as they go on the wire, appended to `wire`.
  virtual void send(std::string_view bytes, std::string& wire) = 0;
};

// The session's clock while the program waits for a key (a remote caller's idle and time
// limits). It may draw through the console's window operations or end the program.
class Watch {
 public:
  virtual ~Watch() = default;
  // Milliseconds until act() is due; negative when nothing is.
  virtual int due_ms() = 0;
  virtual void act() = 0;
  // A key came: false when it is taken by the watch (it only dismissed a notice).
  virtual bool key() = 0;
};

struct HostOptions {
  bool force_cp437 = false;  // the byte stream even when standard output is a terminal
  bool plain = false;        // lines of text, no cursor addressing, no colour (screen readers)
  bool ascii = false;        // plain lines in 7-bit ASCII rather than UTF-8
  ColorDepth colors = ColorDepth::guess;
  int in_fd = 0;
  int out_fd = 1;
  // A remote caller: always the byte stream, bells sent, writes that wait on the caller bounded.
  bool remote = false;
  std::shared_ptr<Protocol> protocol;  // null: the bytes as they are
  std::shared_ptr<Watch> watch;        // null: no limits
  // A write that makes no progress this long ends the program as a hang-up does (remote only).
  double stall_seconds = 60;
};

// True once the program is told to go (a terminating signal) or its reader is gone: a loop that
// relays bytes outside the key source stops then.
bool ending();

// The most DOS key bytes the key source holds typed ahead before it stops reading its input
// (a sequence held open can add its few bytes). Far above any typing: the menus discard
// type-ahead anyway.
inline constexpr size_t kTypeAheadKeys = 256;

// The most key bytes held at once since open_host (for measures and tests).
size_t typeahead_peak();

// Writes all of `bytes` to `fd` as the output paths do: bounded by the stall limit of a remote
// caller, nothing once the program is ending.
void write_fully(int fd, std::string_view bytes);

// The colours the host terminal is sent: those `asked` for, else a guess from TERM, COLORTERM
// and NO_COLOR (each null when not set): none when NO_COLOR is set and not empty, 24-bit when
// COLORTERM says truecolor or 24bit, the fixed 256 when TERM names 256 colours, else 16.
render::Palette host_palette(ColorDepth asked, const char* term, const char* colorterm,
                             const char* no_color);

// The terminal TERM names erases in the current background colour, as xterm and its kin, tmux
// (TMUX set) and the Linux console do; GNU screen does only when told to (a TERM with "bce").
bool erases_in_background(const char* term, const char* tmux);

// Picks the output path for `options` and installs it with a key source on in_fd: the host
// terminal when out_fd is a terminal (and neither force_cp437 nor a TERM of syncterm, ansi-bbs or
// pcansi asks for CP437), the byte stream otherwise; plain lines whenever plain or ascii is set.
void open_host(const HostOptions& options);

// Where an output path's bytes go.
using Writer = std::function<void(std::string_view)>;

// The byte stream: the program's bytes passed through as they are, pop-up windows sent as
// positioned, coloured CP437 cell runs. Each present() is one call of `write`. With `bells`, a
// bell goes out as BEL with the next present() (a remote caller's terminal beeps on it).
std::unique_ptr<Output> make_stream_output(Writer write, bool bells = false);

struct TerminalSize {
  int cols = 80;
  int rows = 25;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What a terminal too small for the magazine (narrower than 80 or lower than 24) shows instead,
// never wider than the terminal: the sentence when it fits, else a short form with both sizes,
// cut only when even that is too wide.
std::string size_notice(TerminalSize size);

// The host terminal: the model rendered as UTF-8, only what changed since the last frame, one
// write a frame (bells included), the 80x25 screen centred in a larger terminal. On a terminal
// of 24 rows one row of the screen is left out (see row_fit.h).
class TerminalOutput : public Output {
 public:
  using Sizer = std::function<TerminalSize()>;
  // `background_erase`: the terminal erases in the current background (see erases_in_background).
  TerminalOutput(Writer write, Sizer size, render::Palette palette, bool background_erase = true);

  void stream(std::string_view) override {}  // the model holds it
  void windows_changed(const ScreenModel&) override {}
  void present(const ScreenModel& model) override;
  void bell() override;
  void finish(const ScreenModel& model) override;

  void forget() override { resized(); }
  // The terminal changed size: the next present() asks its size and draws everything again.
  void resized() { size_known_ = false; }
  bool needs_redraw() const { return !size_known_; }
  // The terminal is smaller than 80x24 (as of the last present()): keys wait until it grows.
  bool too_small() const { return size_.cols < kCols || size_.rows < kRows - 1; }
  // The row of the screen left out on a terminal of 24 rows (as of the last frame); 0: none.
  int left_out() const { return left_out_; }

 private:
  std::string frame(const ScreenModel& model);
  int choose_left_out(const ScreenModel& model);
  // What brings the terminal from shown_ to `model` less row `left_out`, from `pen`.
  std::string draw(const ScreenModel& model, int left_out, render::Pen& pen, Grid& grid) const;

  Writer write_;
  Sizer size_of_;
  render::Palette palette_;
  bool background_erase_;
  TerminalSize size_;
  bool size_known_ = false;
  bool shown_valid_ = false;  // shown_ is on the terminal
  Grid shown_{};    // what the terminal shows, row by row as shown
  Grid model_{};    // the screen it was drawn from
  bool fit_ = false;  // a terminal of 24 rows: one row left out
  int left_out_ = 0;
  render::Pen pen_;
  std::string bells_;  // BELs rung since the last frame
  int origin_row_ = 0, origin_col_ = 0;
};

}  // namespace console
