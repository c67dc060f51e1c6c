// The byte stream's output path: the bytes sent must rebuild the program's screen exactly on an
// ANSI.SYS-style receiver, window drawing included.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/render.h"
#include "console/row_fit.h"
#include "console/screen_model.h"
#include "console/terminal.h"
#include "support/mini_xterm.h"

namespace {

using console::Cell;
using console::kCols;
using console::kRows;
using console::ScreenModel;
using console::TerminalOutput;
using console::TerminalSize;
using support::differences;
using support::MiniXterm;
using Palette = console::render::Palette;
namespace render = console::render;

// The bytes an ANSI terminal acts on instead of drawing: NUL, BEL, BS, TAB, LF, VT, FF, CR, SO,
// SI and ESC.
const std::string kActedOn("\0\a\b\t\n\v\f\r\x0E\x0F\x1B", 11);

// The program's side of the console, as the facade drives an output path.
struct StreamRig {
  StreamRig() : out(console::make_stream_output([this](std::string_view b) { sent += b; ++writes; })) {}
  void stream(std::string_view bytes) {
    model.feed(bytes);
    out->stream(bytes);
  }
  template <typename Op>
  void window(Op&& op) {
    op(model);
    out->windows_changed(model);
  }
  // The screen a receiver shows after everything sent so far.
  ScreenModel received() const {
    ScreenModel r;
    r.feed(sent);
    return r;
  }
  ScreenModel model;
  std::string sent;
  int writes = 0;
  std::unique_ptr<console::Output> out;
};

// Where `got` differs from `want` apart from row 25 column 80, which the stream never sends.
std::string stream_differences(const ScreenModel& got, const ScreenModel& want) {
  const render::Profile p = render::stream_profile();
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      if (r == kRows && c == kCols) continue;
      const Cell& g = got.cell(r, c);
      const Cell& w = want.cell(r, c);
      if (g.attr != w.attr || (g.ch != w.ch && g.ch != render::sendable(p, w.ch))) {
        out += "cell " + std::to_string(r) + "," + std::to_string(c) + "\n";
        if (out.size() > 400) return out;
      }
    }
  }
  return out;
}

TEST(StreamOutput, PassesTheStreamThroughAsItIs) {
  StreamRig rig;
  const std::string parts[] = {"\x1B[2J\x1B[1;33mHello\r\n", "\xC9\xCD\xBB\x1B[s", "\x1B[5;", "5Hx",
                               "\x1B[u\x07\x00tail\r\n"};
  std::string expected;
  for (const auto& part : parts) {
    rig.stream(part);
    expected += part;
  }
  expected.insert(4, "\x1B[H");  // but for the home after the clear
  EXPECT_EQ(rig.writes, 0);  // nothing goes out before a present
  rig.out->present(rig.model);
  EXPECT_EQ(rig.writes, 1);
  EXPECT_EQ(rig.sent, expected);
  rig.out->present(rig.model);
  EXPECT_EQ(rig.writes, 1);
}

// One random step of the program's side: stream bytes (text, moves, colours, junk) or a window
// operation, or a frame presented.
void random_step(StreamRig& rig, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto num = [&](int lo, int hi) { return std::to_string(pick(lo, hi)); };
  switch (pick(0, 15)) {
    case 0: {
      std::string text;
      for (int i = pick(1, 120); i > 0; --i) text += static_cast<char>(pick(32, 126));
      rig.stream(text);
      break;
    }
    case 1: rig.stream("\r\n"); break;
    case 2: rig.stream("\x1B[" + num(0, 47) + ";" + num(30, 37) + ";" + num(40, 47) + "m"); break;
    case 3: rig.stream("\x1B[" + num(0, 30) + ";" + num(0, 90) + "H"); break;
    case 4: rig.stream(pick(0, 3) ? "\x1B[" + num(1, 30) + "ABCD"[pick(0, 3)] : "\x1B[2J"); break;
    case 5: rig.stream(pick(0, 1) ? "\x1B[s" : "\x1B[u"); break;
    case 6: {
      std::string junk;
      for (int i = pick(1, 12); i > 0; --i) junk += static_cast<char>(pick(0, 255));
      rig.stream(junk);
      break;
    }
    case 7: {
      int l = pick(1, 80), t = pick(1, 25);
      rig.window([&](ScreenModel& m) { m.set_window(l, t, pick(l, 80), pick(t, 25)); });
      break;
    }
    case 8: rig.window([](ScreenModel& m) { m.clear_window(); }); break;
    case 9:
      rig.model.set_text_color(pick(0, 255));
      rig.model.set_text_background(pick(0, 7));
      break;
    case 10:
    case 11: {
      std::string text;
      for (int i = pick(1, 60); i > 0; --i) text += static_cast<char>(pick(0, 255));
      rig.window([&](ScreenModel& m) { m.window_write(text); });
      break;
    }
    case 12: rig.window([&](ScreenModel& m) { m.window_goto(pick(1, 80), pick(1, 25)); }); break;
    case 13: {
      int l = pick(1, 80), t = pick(1, 25), r = pick(l, 80), b = pick(t, 25);
      std::vector<uint8_t> buf(static_cast<size_t>((r - l + 1) * (b - t + 1) * 2));
      for (auto& x : buf) x = static_cast<uint8_t>(pick(0, 255));
      rig.window([&](ScreenModel& m) { m.restore_region(l, t, r, b, buf.data()); });
      break;
    }
    case 14: rig.window([&](ScreenModel& m) { m.window_put(static_cast<uint8_t>(pick(0, 255))); }); break;
    case 15: rig.out->present(rig.model); break;
  }
}

// Random stream bytes and window operations: the bytes sent rebuild the program's screen.
TEST(StreamOutput, ReceiverShowsWhatTheProgramShows) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::mt19937 rng(seed);
    StreamRig rig;
    for (int step = 0; step < 60; ++step) random_step(rig, rng);
    rig.stream("x");  // whatever sequence the junk left open ends here
    rig.out->present(rig.model);
    ScreenModel got = rig.received();
    ASSERT_EQ(stream_differences(got, rig.model), "") << "seed " << seed;
    ASSERT_EQ(got.cursor_row(), rig.model.cursor_row()) << "seed " << seed;
    ASSERT_EQ(got.cursor_col(), rig.model.cursor_col()) << "seed " << seed;
    ASSERT_EQ(got.stream_attr(), rig.model.stream_attr()) << "seed " << seed;
  }
}

// What the receiver is sent, less the CSI sequences and the CR and CR LF cursor moves: the glyphs.
std::string glyphs_sent(std::string_view sent) {
  std::string out;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == '\x1B' && i + 1 < sent.size() && sent[i + 1] == '[') {
      i += 2;
      while (i < sent.size() && !(sent[i] >= 0x40 && sent[i] <= 0x7E)) ++i;
    } else if (sent[i] == '\r') {
      if (i + 1 < sent.size() && sent[i + 1] == '\n') ++i;
    } else {
      out += sent[i];
    }
  }
  return out;
}

// Window cells holding every byte a terminal acts on: none of those bytes is sent as a glyph,
// and the receiver still shows what the program shows.
TEST(StreamOutput, CellsNeverSendTheBytesTheReceiverActsOn) {
  const std::string alphabet = kActedOn + "A\xDB";
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto any_of = [&] { return alphabet[static_cast<size_t>(pick(0, int(alphabet.size()) - 1))]; };
    StreamRig rig;
    rig.stream("\x1B[2J");
    for (int step = 0; step < 25; ++step) {
      if (pick(0, 2) == 0) {
        std::string text;
        for (int i = pick(1, 40); i > 0; --i) text += any_of();
        rig.window([&](ScreenModel& m) { m.window_write(text); });
      } else {
        int l = pick(1, 80), t = pick(1, 25), r = pick(l, 80), b = pick(t, 25);
        std::vector<uint8_t> buf(static_cast<size_t>((r - l + 1) * (b - t + 1) * 2));
        for (size_t i = 0; i < buf.size(); i += 2) {
          buf[i] = static_cast<uint8_t>(any_of());
          buf[i + 1] = static_cast<uint8_t>(pick(0, 255));
        }
        rig.window([&](ScreenModel& m) { m.restore_region(l, t, r, b, buf.data()); });
      }
      if (pick(0, 3) == 0) rig.out->present(rig.model);
    }
    rig.out->present(rig.model);
    const std::string glyphs = glyphs_sent(std::string_view(rig.sent).substr(4));
    for (char c : glyphs)
      ASSERT_EQ(kActedOn.find(c), std::string::npos) << "seed " << seed << ": byte " << int(c);
    ScreenModel got = rig.received();
    ASSERT_EQ(stream_differences(got, rig.model), "") << "seed " << seed;
    ASSERT_EQ(got.cursor_row(), rig.model.cursor_row()) << "seed " << seed;
    ASSERT_EQ(got.cursor_col(), rig.model.cursor_col()) << "seed " << seed;
  }
}

TEST(StreamOutput, WindowRunsPutCursorAndPenBack) {
  StreamRig rig;
  rig.stream("\x1B[1;33;44m\x1B[10;20H");
  rig.window([](ScreenModel& m) {
    m.set_text_color(0x0F);
    m.set_text_background(4);
    m.set_window(30, 5, 50, 8);
    m.clear_window();
    m.window_write("Save as:");
  });
  rig.stream("\x1B[u");  // the restored cursor is the stream's, not the window's
  rig.stream("Z");
  rig.out->present(rig.model);
  ScreenModel got = rig.received();
  EXPECT_EQ(stream_differences(got, rig.model), "");
  EXPECT_EQ(got.cell(1, 1).ch, 'Z');
  EXPECT_EQ(got.cell(1, 1).attr, 0x1E);
  EXPECT_EQ(got.cell(5, 30).ch, 'S');
  EXPECT_EQ(got.cell(5, 30).attr, 0x4F);
}

TEST(StreamOutput, NeverDrawsTheBottomRightCell) {
  StreamRig rig;
  rig.stream("\x1B[2J\x1B[1;1Htop row");
  rig.window([](ScreenModel& m) {
    m.set_text_background(1);
    m.set_window(1, 25, 80, 25);
    m.clear_window();
  });
  rig.out->present(rig.model);
  ScreenModel got = rig.received();
  EXPECT_EQ(got.dump_text().substr(0, 7), "top row");  // nothing scrolled
  EXPECT_EQ(got.cell(25, 79).attr, 0x17);
  EXPECT_EQ(got.cell(25, 80).attr, 0x07);
  EXPECT_EQ(stream_differences(got, rig.model), "");
}

// A whole screen taken back after a window drew over it (the search window's way): the receiver
// gets the cells back, and the cursor and pen too, so the stream goes on as if nothing happened.
TEST(StreamOutput, AScreenTakenBackWholeLeavesTheReceiverWhereTheStreamWas) {
  StreamRig rig;
  rig.stream("\x1B[2J\x1B[1;33;44mPage text\r\nmore\x1B[0;36m and a prompt");
  rig.out->present(rig.model);
  const ScreenModel saved = rig.model;
  rig.window([](ScreenModel& m) {
    m.set_window(2, 4, 79, 22);
    m.set_text_color(15);
    m.set_text_background(1);
    m.clear_window();
    m.window_write("a search window over the page");
  });
  rig.out->present(rig.model);
  rig.window([&](ScreenModel& m) { m.restore(saved); });
  rig.stream("!");  // goes on where the stream was, in its pen
  rig.out->present(rig.model);
  ScreenModel got = rig.received();
  EXPECT_EQ(stream_differences(got, rig.model), "");
  EXPECT_EQ(got.cursor_row(), rig.model.cursor_row());
  EXPECT_EQ(got.cursor_col(), rig.model.cursor_col());
  EXPECT_EQ(got.cell(2, 18), (Cell{'!', 0x03}));  // cyan
}

TEST(StreamOutput, WindowChangeInsideASequenceWaitsForItsEnd) {
  StreamRig rig;
  rig.stream("\x1B[3");
  rig.window([](ScreenModel& m) {
    m.set_window(5, 5, 10, 5);
    m.window_write("hi");
  });
  rig.stream("1mred");
  rig.out->present(rig.model);
  EXPECT_EQ(rig.sent.substr(0, 5), "\x1B[31m");
  ScreenModel got = rig.received();
  EXPECT_EQ(stream_differences(got, rig.model), "");
  EXPECT_EQ(got.cell(5, 5).ch, 'h');
}

TEST(StreamOutput, UnsendableGlyphsAreNotSentAgainAndAgain) {
  StreamRig rig;
  rig.window([](ScreenModel& m) { m.window_write(std::string("\x1B\0", 2)); });
  rig.out->present(rig.model);
  std::string first = rig.sent;
  rig.window([](ScreenModel&) {});
  rig.out->present(rig.model);
  // The look-alikes count as shown: nothing is sent again.
  EXPECT_EQ(rig.sent, first);
  EXPECT_EQ(rig.received().cell(1, 1).ch, '<');
}

}  // namespace
