// The byte stream: the program's bytes passed through as they are (CP437, for ANSI-BBS terminals,
// doors and remote callers), pop-up windows sent as positioned, coloured cell runs.
#include <memory>
#include <string>
#include <string_view>

#include "console/home_after_clear.h"
#include "console/render.h"
#include "console/terminal.h"
#include "platform/terminal.h"

namespace console {
namespace {

class StreamOutput : public Output {
 public:
  StreamOutput(Writer write, bool bells) : write_(std::move(write)), ring_(bells) {}

  void stream(std::string_view bytes) override {
    // With a home after each clear; the home changes nothing in the model, where the clear has
    // homed the cursor already.
    std::string sent;
    homes_.filter(bytes, sent);
    buffer_ += sent;
    remote_.feed(sent);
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
    if (!farewell_.empty()) {
      // Below the last row: the screen moves up a line for it, and the cursor waits on a fresh
      // bottom row for whatever the caller's terminal says next.
      write_("\x1B[0m\x1B[25;1H\r\n" + farewell_ + "\r\n");
    }
    platform::restore_modes(false);
  }

  void farewell(std::string_view line) override { farewell_ = line; }

  // The remote side is put in a known state (blank, default colours, cursor home) and drawn
  // from there.
  void forget() override {
    constexpr std::string_view kReset = "\x1B[0m\x1B[2J\x1B[H";
    settle_home();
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
    settle_home();  // the cells below are placed from the cursor the remote side has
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

  // A home owed after a clear goes out now, before bytes of our own.
  void settle_home() {
    std::string home;
    homes_.settle(home);
    if (home.empty()) return;
    remote_.feed(home);
    buffer_ += home;
  }

  void flush() {
    settle_home();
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
  HomeAfterClear homes_;
  std::string farewell_;
};

}  // namespace

std::unique_ptr<Output> make_stream_output(Writer write, bool bells) {
  return std::make_unique<StreamOutput>(std::move(write), bells);
}

}  // namespace console
