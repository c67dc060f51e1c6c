// The output paths: SGR mapping, the host terminal's frame diffs, and the byte stream, whose bytes
// must rebuild the program's screen exactly on an ANSI.SYS-style receiver.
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

// ---------------------------------------------------------------------------------------------
// SGR
// ---------------------------------------------------------------------------------------------

enum class Kind { host, host_truecolor, stream };

render::Profile profile_of(Kind k) {
  switch (k) {
    case Kind::host: return render::host_profile(Palette::ansi16);
    case Kind::host_truecolor: return render::host_profile(Palette::rgb);
    case Kind::stream: return render::stream_profile();
  }
  return {};
}

struct SgrCase {
  const char* name;
  Kind kind;
  int from;
  uint8_t to;
  std::string params;
};

const std::vector<SgrCase> kSgrCases = {
    // Host: ANSI order is RGB, DOS order BGR; bright as 90-97; blink 5, its end 25.
    {"host_grey_from_unknown", Kind::host, -1, 0x07, "0;37;40"},
    {"host_blue", Kind::host, -1, 0x01, "0;34;40"},
    {"host_red", Kind::host, -1, 0x04, "0;31;40"},
    {"host_brown", Kind::host, -1, 0x06, "0;33;40"},
    {"host_cyan_on_green", Kind::host, -1, 0x23, "0;36;42"},
    {"host_yellow", Kind::host, -1, 0x0E, "0;93;40"},
    {"host_bright_white_on_blue", Kind::host, -1, 0x1F, "0;97;44"},
    {"host_dark_grey_on_magenta", Kind::host, -1, 0x58, "0;90;45"},
    {"host_blinking", Kind::host, -1, 0x87, "0;37;40;5"},
    {"host_only_fg_changes", Kind::host, 0x07, 0x0F, "97"},
    {"host_only_bg_changes", Kind::host, 0x07, 0x17, "44"},
    {"host_blink_ends", Kind::host, 0x87, 0x07, "25"},
    {"host_blink_starts", Kind::host, 0x17, 0x97, "5"},
    {"host_everything_changes", Kind::host, 0x07, 0xCE, "93;41;5"},
    {"host_no_change", Kind::host, 0x1E, 0x1E, ""},
    // Host with 24-bit colour: the CGA palette exactly.
    {"rgb_grey_on_black", Kind::host_truecolor, -1, 0x07, "0;38;2;170;170;170;48;2;0;0;0"},
    {"rgb_brown", Kind::host_truecolor, 0x07, 0x06, "38;2;170;85;0"},
    {"rgb_light_red", Kind::host_truecolor, 0x07, 0x0C, "38;2;255;85;85"},
    {"rgb_yellow_on_blue", Kind::host_truecolor, 0x07, 0x1E, "38;2;255;255;85;48;2;0;0;170"},
    {"rgb_dark_grey", Kind::host_truecolor, 0x07, 0x08, "38;2;85;85;85"},
    // Byte stream: ANSI.SYS has 0, 1, 5, 30-37, 40-47 only.
    {"stream_default_from_unknown", Kind::stream, -1, 0x07, "0"},
    {"stream_yellow_on_blue_from_unknown", Kind::stream, -1, 0x1E, "0;33;44;1"},
    {"stream_bright_on", Kind::stream, 0x07, 0x0F, "1"},
    {"stream_bright_off_needs_reset", Kind::stream, 0x0F, 0x07, "0"},
    {"stream_bright_off_keeps_the_rest", Kind::stream, 0x1F, 0x13, "0;36;44"},
    {"stream_blue", Kind::stream, 0x07, 0x01, "34"},
    {"stream_light_blue", Kind::stream, 0x07, 0x09, "34;1"},
    {"stream_bright_colour_change", Kind::stream, 0x0F, 0x09, "34"},
    {"stream_blink_on", Kind::stream, 0x07, 0x87, "5"},
    {"stream_blink_off", Kind::stream, 0x87, 0x07, "0"},
    {"stream_bg_only", Kind::stream, 0x07, 0x47, "41"},
    {"stream_no_change", Kind::stream, 0x4E, 0x4E, ""},
};

class SgrTable : public ::testing::TestWithParam<SgrCase> {};

TEST_P(SgrTable, Params) {
  const SgrCase& c = GetParam();
  EXPECT_EQ(render::sgr_params(profile_of(c.kind), c.from, c.to), c.params);
}

INSTANTIATE_TEST_SUITE_P(Mapping, SgrTable, ::testing::ValuesIn(kSgrCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Whatever pen the receiver has, the stream's SGR brings it to exactly the attribute wanted.
TEST(StreamSgr, EveryChangeLandsOnTheAttribute) {
  const render::Profile p = render::stream_profile();
  ScreenModel m;
  for (int from = 0; from < 256; ++from) {
    for (int to = 0; to < 256; ++to) {
      m.feed("\x1B[" + render::sgr_params(p, -1, static_cast<uint8_t>(from)) + "m");
      ASSERT_EQ(m.stream_attr(), from);
      std::string change = render::sgr_params(p, from, static_cast<uint8_t>(to));
      if (!change.empty()) m.feed("\x1B[" + change + "m");
      ASSERT_EQ(m.stream_attr(), to) << "from " << from << " to " << to << ": " << change;
    }
  }
}

// The bytes an ANSI terminal acts on instead of drawing: NUL, BEL, BS, TAB, LF, VT, FF, CR, SO,
// SI and ESC.
const std::string kActedOn("\0\a\b\t\n\v\f\r\x0E\x0F\x1B", 11);

// Bytes the receiver of a byte stream would act on go as printable look-alikes; every other
// byte, and every byte to a host terminal, goes as it is.
TEST(Sendable, ControlBytesBecomePrintableLookAlikes) {
  const render::Profile stream = render::stream_profile(), host = render::host_profile(Palette::ansi16);
  for (int b = 0; b < 256; ++b) {
    const auto in = static_cast<uint8_t>(b);
    const uint8_t out = render::sendable(stream, in);
    if (kActedOn.find(static_cast<char>(in)) != std::string::npos) {
      EXPECT_GE(out, 0x20) << b;
      EXPECT_EQ(kActedOn.find(static_cast<char>(out)), std::string::npos) << b;
    } else {
      EXPECT_EQ(out, in) << b;
    }
    EXPECT_EQ(render::sendable(host, in), in) << b;
  }
}

// ---------------------------------------------------------------------------------------------
// The host terminal
// ---------------------------------------------------------------------------------------------

struct HostRig {
  explicit HostRig(TerminalSize s, Palette palette = Palette::ansi16)
      : size(s),
        out([this](std::string_view b) { writes.emplace_back(b); },
            [this] { return size; }, palette) {}
  std::string all() const {
    std::string s;
    for (const auto& w : writes) s += w;
    return s;
  }
  TerminalSize size;
  std::vector<std::string> writes;
  TerminalOutput out;
};

// A screen with colours and box glyphs.
ScreenModel sample_screen() {
  ScreenModel m;
  m.feed("\x1B[1;37;44m\x1B[2J\x1B[2;3H\xC9\xCD\xCD\xBB Quillpost \x1B[0;33mMagazine");
  m.feed("\x1B[5;1H\x1B[5;31;47mblinking red\x1B[0m\x1B[25;70Hend\x1B[12;40H");
  return m;
}

const Palette kPalettes[] = {Palette::ansi16, Palette::rgb, Palette::fixed256, Palette::mono};

TEST(HostOutput, FirstFrameDrawsEveryCellInOneWrite) {
  for (Palette palette : kPalettes) {
    HostRig rig({80, 25}, palette);
    ScreenModel m = sample_screen();
    rig.out.present(m);
    ASSERT_EQ(rig.writes.size(), 1u);
    MiniXterm t(80, 25);
    t.feed(rig.all());
    EXPECT_EQ(differences(t, m, {}, palette == Palette::mono), "");
    EXPECT_EQ(t.any_colour, palette != Palette::mono);
    EXPECT_EQ(t.row(), m.cursor_row());
    EXPECT_EQ(t.col(), m.cursor_col());
    EXPECT_TRUE(t.cursor_visible);
  }
}

TEST(HostOutput, NothingChangedNothingWritten) {
  HostRig rig({80, 25});
  ScreenModel m = sample_screen();
  rig.out.present(m);
  rig.out.present(m);
  EXPECT_EQ(rig.writes.size(), 1u);
}

TEST(HostOutput, ADiffSendsOnlyTheChangedCells) {
  HostRig rig({80, 25});
  ScreenModel m = sample_screen();
  rig.out.present(m);
  m.feed("\x1B[20;10H\x1B[1;32mchanged\x1B[22;60Hx");
  rig.out.present(m);
  ASSERT_EQ(rig.writes.size(), 2u);
  // Strip the sequences: what is left are the glyphs sent.
  std::string glyphs;
  const std::string& w = rig.writes[1];
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] == '\x1B') {
      while (i < w.size() && !(w[i] >= 0x40 && w[i] <= 0x7E && w[i] != '[')) ++i;
    } else {
      glyphs += w[i];
    }
  }
  EXPECT_EQ(glyphs, "changedx");
  MiniXterm t(80, 25);
  t.feed(rig.all());
  EXPECT_EQ(differences(t, m), "");
}

// The frames always add up to the model, however it changes in between: in every palette, on
// a terminal exactly as wide as the screen (EL), wider (ECH), and of 24 rows (a row left out).
TEST(HostOutput, RandomChangesStayInStep) {
  const TerminalSize sizes[] = {{80, 25}, {80, 24}, {100, 30}, {81, 24}};
  std::mt19937 rng(1234);
  for (int round = 0; round < 32; ++round) {
    const Palette palette = kPalettes[round % 4];
    const TerminalSize size = sizes[(round / 4) % 4];
    HostRig rig(size, palette);
    MiniXterm t(size.cols, size.rows);
    const int top = size.rows < kRows ? 0 : (size.rows - kRows) / 2;
    const int left = (size.cols - kCols) / 2;
    ScreenModel m;
    for (int frame = 0; frame < 30; ++frame) {
      int edits = std::uniform_int_distribution<int>(0, 6)(rng);
      for (int e = 0; e < edits; ++e) {
        int row = std::uniform_int_distribution<int>(1, 25)(rng);
        int col = std::uniform_int_distribution<int>(1, 80)(rng);
        int len = std::uniform_int_distribution<int>(1, 90)(rng);
        std::string text;
        for (int i = 0; i < len; ++i) {
          // Spaces and NULs often, so that rows end blank and erases are tried.
          int pick = std::uniform_int_distribution<int>(0, 9)(rng);
          text += pick < 3 ? ' ' : pick == 3 ? '\0'
                                             : static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
        }
        std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\x1B'; });
        m.feed("\x1B[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1B[" +
               std::to_string(30 + std::uniform_int_distribution<int>(0, 7)(rng)) + ";" +
               std::to_string(40 + std::uniform_int_distribution<int>(0, 7)(rng)) +
               (rng() % 2 ? ";1" : "") + (rng() % 5 == 0 ? ";5" : "") + "m" + text);
        if (rng() % 4 == 0) m.feed("\x1B[0m");
        if (rng() % 3 == 0)  // blanks to the end of the row, in some background
          m.feed("\x1B[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1B[" +
                 std::to_string(40 + std::uniform_int_distribution<int>(0, 7)(rng)) + "m" +
                 std::string(static_cast<size_t>(80 - col), ' '));
      }
      size_t before = rig.writes.size();
      rig.out.present(m);
      ASSERT_LE(rig.writes.size(), before + 1);
      if (rig.writes.size() > before) t.feed(rig.writes.back());
      const int left_out = rig.out.left_out();
      ASSERT_EQ(left_out != 0, size.rows < kRows);
      ASSERT_EQ(differences(t, m, {top, left, left_out}, palette == Palette::mono), "")
          << "round " << round << " frame " << frame;
      const int shown_row =
          left_out ? console::fit::shown_row(m.cursor_row(), left_out) : m.cursor_row();
      ASSERT_EQ(t.row(), top + shown_row);
      ASSERT_EQ(t.col(), left + m.cursor_col());
    }
    // Nothing was drawn beside the screen.
    for (int r = 1; r <= size.rows; ++r) {
      for (int c = 1; c <= size.cols; ++c) {
        if (c <= left || c > left + kCols || r <= top || r > top + kRows) {
          ASSERT_EQ(t.at(r, c).bg, -1) << "round " << round << " at " << r << "," << c;
        }
      }
    }
  }
}

TEST(HostOutput, CentredInALargerTerminal) {
  HostRig rig({120, 40});
  ScreenModel m = sample_screen();
  rig.out.present(m);
  MiniXterm t(120, 40);
  t.feed(rig.all());
  EXPECT_EQ(differences(t, m, {7, 20}), "");
  EXPECT_EQ(t.row(), 7 + m.cursor_row());
  EXPECT_EQ(t.col(), 20 + m.cursor_col());
  // Outside the screen the terminal is left blank in its own colours.
  for (int r = 1; r <= 40; ++r) {
    for (int c = 1; c <= 120; ++c) {
      if (r > 7 && r <= 32 && c > 20 && c <= 100) continue;
      ASSERT_EQ(t.at(r, c).glyph, U' ') << r << "," << c;
      ASSERT_EQ(t.at(r, c).bg, -1) << r << "," << c;
    }
  }
}

TEST(HostOutput, TooSmallShowsANoticeUntilItGrows) {
  HostRig rig({70, 20});
  ScreenModel m = sample_screen();
  rig.out.present(m);
  EXPECT_TRUE(rig.out.too_small());
  ASSERT_EQ(rig.writes.size(), 1u);
  EXPECT_NE(rig.writes[0].find(
                "Quillpost Magazine needs at least 80x24; this one is 70x20."),
            std::string::npos);
  rig.out.present(m);  // still too small: nothing more
  EXPECT_EQ(rig.writes.size(), 1u);

  rig.size = {100, 30};
  rig.out.resized();
  EXPECT_TRUE(rig.out.needs_redraw());
  rig.out.present(m);
  EXPECT_FALSE(rig.out.too_small());
  MiniXterm t(100, 30);
  t.feed(rig.all());
  EXPECT_EQ(differences(t, m, {2, 10}), "");
}

// The notice is never wider than the terminal and gives both sizes while they can fit; 80x24 is
// large enough, 79 columns or 23 rows are not.
TEST(HostOutput, NoticeFitsANarrowTerminal) {
  const std::string full = "Quillpost Magazine needs at least 80x24; this one is ";
  const std::pair<TerminalSize, std::string> cases[] = {
      {{79, 25}, full + "79x25."},
      {{79, 24}, full + "79x24."},
      {{80, 23}, full + "80x23."},
      {{200, 23}, full + "200x23."},
      {{70, 20}, full + "70x20."},
      {{59, 24}, full + "59x24."},  // exactly as wide
      {{58, 24}, "Needs 80x24; now 58x24"},
      {{30, 10}, "Needs 80x24; now 30x10"},
      {{22, 3}, "Needs 80x24; now 22x3"},
      {{21, 3}, "Needs 80x24; now 21x3"},  // exactly as wide
      {{20, 3}, "Needs 80x24; now 20x"},
      {{5, 1}, "Needs"},
      {{1, 1}, "N"},
  };
  for (const auto& [size, notice] : cases) {
    EXPECT_EQ(console::size_notice(size), notice) << size.cols << "x" << size.rows;
    EXPECT_LE(console::size_notice(size).size(), static_cast<size_t>(size.cols));
    HostRig rig(size);
    rig.out.present(ScreenModel());
    EXPECT_TRUE(rig.out.too_small());
    ASSERT_EQ(rig.writes.size(), 1u);
    EXPECT_EQ(rig.writes[0], "\x1B[0m\x1B[H\x1B[2J" + notice) << size.cols << "x" << size.rows;
  }
}

TEST(HostOutput, ResizeRedrawsEverythingRecentred) {
  HostRig rig({80, 25});
  ScreenModel m = sample_screen();
  rig.out.present(m);
  rig.size = {90, 27};
  rig.out.resized();
  rig.out.present(m);
  ASSERT_EQ(rig.writes.size(), 2u);
  MiniXterm t(90, 27);
  t.feed(rig.writes[1]);  // the second frame alone repaints the whole screen
  EXPECT_EQ(differences(t, m, {1, 5}), "");
}

// A bell is no write of its own: it goes out with the next frame, or is that frame.
TEST(HostOutput, BellAndFinish) {
  HostRig rig({80, 25});
  ScreenModel m = sample_screen();
  rig.out.present(m);
  rig.out.bell();
  EXPECT_EQ(rig.writes.size(), 1u);
  m.feed("\x1B[3;3Hhi");
  rig.out.present(m);
  ASSERT_EQ(rig.writes.size(), 2u);
  EXPECT_EQ(std::count(rig.writes[1].begin(), rig.writes[1].end(), '\a'), 1);
  EXPECT_NE(rig.writes[1].find("hi"), std::string::npos);

  rig.out.bell();
  rig.out.bell();
  rig.out.present(m);  // nothing else changed
  ASSERT_EQ(rig.writes.size(), 3u);
  EXPECT_EQ(rig.writes[2], "\a\a");

  rig.out.bell();
  m.feed("\x1B[3;3Hbye");
  rig.out.finish(m);
  ASSERT_EQ(rig.writes.size(), 4u);
  const std::string& last = rig.writes.back();
  EXPECT_EQ(std::count(last.begin(), last.end(), '\a'), 1);
  EXPECT_TRUE(last.ends_with("\x1B[0m\x1B[?25h\x1B[25;1H\r\n")) << testing::PrintToString(last);
  MiniXterm t(80, 25);
  t.feed(rig.all().substr(0, rig.all().size() - 2));  // before the line end, which scrolls
  EXPECT_EQ(t.bells, 4);
  EXPECT_EQ(differences(t, m), "");
}

// Every way out leaves the cursor at the start of the row below the screen, wherever the screen
// sits: the shell's prompt gets a line of its own, and the screen stays as it was.
TEST(HostOutput, FinishLeavesTheCursorOnAFreshLineBelowTheScreen) {
  for (TerminalSize size : {TerminalSize{80, 30}, TerminalSize{100, 40}, TerminalSize{80, 24}}) {
    HostRig rig(size);
    ScreenModel m = sample_screen();
    rig.out.present(m);
    m.feed("\x1B[3;3Hbye");
    rig.out.finish(m);
    const int shown = size.rows == 24 ? 24 : 25;
    const int bottom = (size.rows - shown) / 2 + shown;  // the screen's last row, centred
    EXPECT_EQ(rig.out.leave(), "\x1B[0m\x1B[?25h\x1B[" + std::to_string(bottom) + ";1H\r\n");
    EXPECT_TRUE(rig.writes.back().ends_with(rig.out.leave()));
    if (size.rows == 24) continue;
    MiniXterm t(size.cols, size.rows);
    t.feed(rig.all());
    EXPECT_EQ(t.row(), bottom + 1) << size.rows;
    EXPECT_EQ(t.col(), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// The byte stream
// ---------------------------------------------------------------------------------------------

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

// Random stream bytes and window operations: the bytes sent rebuild the program's screen.
TEST(StreamOutput, ReceiverShowsWhatTheProgramShows) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto num = [&](int lo, int hi) { return std::to_string(pick(lo, hi)); };
    StreamRig rig;
    for (int step = 0; step < 60; ++step) {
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
