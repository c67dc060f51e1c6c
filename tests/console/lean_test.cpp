// What the host terminal is sent for a change: the rest of a row that turns blank as one erase
// where the terminal erases in that colour, moves over unchanged cells by the shorter way; and
// the byte stream, which never erases.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/screen_model.h"
#include "console/terminal.h"
#include "support/mini_xterm.h"

namespace {

using console::ScreenModel;
using console::TerminalOutput;
using console::TerminalSize;
using Palette = console::render::Palette;

struct EraseCase {
  const char* name;
  TerminalSize size;
  Palette palette;
  std::string before;  // fed to a fresh screen, drawn in full
  std::string after;   // fed next; the frame under test
  std::string sent;    // the frame must hold this
  std::string absent;  // and must not hold this ("" : nothing)
};

const std::string kRow3 = "\x1B[3;1H";
const std::string kHome = "\x1B[1;1H";

const std::vector<EraseCase> kErases = {
    {"rest_of_the_row_erased", {80, 25}, Palette::ansi16, kRow3 + "Hello world" + kHome,
     kRow3 + "Hi         " + kHome, "i\x1B[K", "   "},
    {"a_whole_row_erased", {80, 25}, Palette::ansi16, kRow3 + "Hello world" + kHome,
     kRow3 + "           " + kHome, "\n\n\x1B[K", "  "},
    {"wider_terminal_erases_only_the_screen", {100, 25}, Palette::ansi16,
     kRow3 + "Hello world" + kHome, kRow3 + "Hi         " + kHome, "i\x1B[78X", "\x1B[K"},
    {"the_pen_background_is_erased_with", {80, 25}, Palette::ansi16,
     kRow3 + "\x1B[0;44m" + std::string(80, ' ') + kRow3 + "Hello world" + kHome,
     kRow3 + "\x1B[44mHi         " + kHome, "i\x1B[K", "   "},
    {"another_background_is_set_first", {80, 25}, Palette::ansi16, kRow3 + "Hello world" + kHome,
     kRow3 + "Hi\x1B[41m" + std::string(78, ' ') + kHome, "i\x1B[41m\x1B[K", "   "},
    {"in_256_colours", {80, 25}, Palette::fixed256, kRow3 + "Hello world" + kHome,
     kRow3 + "Hi\x1B[44m" + std::string(78, ' ') + kHome, "i\x1B[48;5;19m\x1B[K", "   "},
    {"one_blank_is_cheaper_as_a_space", {80, 25}, Palette::ansi16, kRow3 + "Hello" + kHome,
     kRow3 + "Hell " + kHome, "\n\nHell \x1B[H", "\x1B[K"},
    {"a_blank_in_another_foreground_is_no_change", {80, 25}, Palette::ansi16,
     kRow3 + "Hello" + kHome, kRow3 + "Hello\x1B[1;32m" + std::string(20, ' ') + kHome, "",
     "\x1B[?25l"},
    {"without_colour_reverse_blanks_are_written", {80, 25}, Palette::mono,
     kRow3 + "Hello world" + kHome, kRow3 + "Hi\x1B[44m" + std::string(78, ' ') + kHome,
     "i\x1B[7m   ", "\x1B[K"},
    {"without_colour_plain_blanks_are_erased", {80, 25}, Palette::mono,
     kRow3 + "\x1B[1mHello world" + kHome, kRow3 + "\x1B[1mHi         " + kHome, "i\x1B[K", ""},
};

class HostErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(HostErase, Frame) {
  const EraseCase& c = GetParam();
  std::vector<std::string> writes;
  TerminalOutput out([&](std::string_view b) { writes.emplace_back(b); }, [&] { return c.size; },
                     c.palette);
  support::MiniXterm t(c.size.cols, c.size.rows);
  ScreenModel m;
  m.feed(c.before);
  out.present(m);
  ASSERT_EQ(writes.size(), 1u);
  t.feed(writes[0]);
  m.feed(c.after);
  out.present(m);
  const std::string frame = writes.size() > 1 ? writes[1] : "";
  EXPECT_NE(frame.find(c.sent), std::string::npos) << frame;
  if (!c.absent.empty()) {
    EXPECT_EQ(frame.find(c.absent), std::string::npos) << frame;
  }
  t.feed(frame);
  const int top = (c.size.rows - 25) / 2, left = (c.size.cols - 80) / 2;
  EXPECT_EQ(support::differences(t, m, {top, left}, c.palette == Palette::mono), "");
  // Beside the screen nothing was coloured by an erase.
  for (int r = 1; r <= c.size.rows; ++r) {
    for (int col = left + 81; col <= c.size.cols; ++col) {
      ASSERT_EQ(t.at(r, col).bg, -1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HostErase, ::testing::ValuesIn(kErases),
                         [](const auto& p) { return std::string(p.param.name); });

// Unchanged cells between changes: sent again when that is shorter than a move, skipped
// otherwise; from the row's start after a line feed as from the pen.
TEST(HostMoves, ShorterOfAMoveAndASendAgain) {
  std::vector<std::string> writes;
  TerminalOutput out([&](std::string_view b) { writes.emplace_back(b); },
                     [] { return TerminalSize{80, 25}; }, Palette::ansi16);
  ScreenModel m;
  m.feed(kRow3 + "abcdefghijklmnopqrstuvwxyz\r\nthe row below" + kHome);
  out.present(m);
  m.feed(kRow3 + "Xbc" + "\x1B[3;5HY" + "\x1B[3;20HZ" + "\x1B[4;3HE" + kHome);
  out.present(m);
  ASSERT_EQ(writes.size(), 2u);
  // From column 1 bare line feeds; "bcd" again is shorter than a move of three; fourteen cells
  // are not; the row below starts "th" as before: sent again after CR LF rather than moved over.
  EXPECT_EQ(writes[1], "\x1B[?25l\n\nXbcdY\x1B[14CZ\r\nthE\x1B[H\x1B[?25h");
}

// The byte stream is modelled by our own screen model, which knows no EL: a window of blanks
// goes as blanks.
TEST(StreamErase, NeverErases) {
  std::string sent;
  auto out = console::make_stream_output([&](std::string_view b) { sent += b; });
  ScreenModel m;
  const std::string text = "\x1B[2J\x1B[3;1HHello world";
  m.feed(text);
  out->stream(text);
  out->present(m);
  m.set_window(1, 3, 80, 3);
  m.clear_window();
  out->windows_changed(m);
  out->present(m);
  EXPECT_EQ(sent.find("\x1B[K"), std::string::npos);
  EXPECT_EQ(sent.find("X"), std::string::npos);
  ScreenModel got;
  got.feed(sent);
  EXPECT_EQ(got.dump_text().find("Hello"), std::string::npos);
}

}  // namespace

namespace {

// A page of 22 lines of text; `turn` changes their words, and their lengths from long to short.
std::string text_page(int turn) {
  std::string page = "\x1B[2J";
  for (int line = 1; line <= 22; ++line) {
    const size_t length = turn % 2 ? 30 + line % 5 : 70 + line % 5;
    std::string text;
    for (size_t i = 0; i < length; ++i)
      text += i % 6 == 5 ? ' ' : static_cast<char>('a' + (line + turn + i) % 26);
    page += text + "\r\n";
  }
  return page + "\r\n   <D>Pgdown";
}

// A page turn that changes most rows: on a terminal the screen fills from its top left and right,
// the rows go first as one erase; elsewhere that would blank the terminal around the screen.
TEST(HostErase, APageTurnErasesAboveWhereTheScreenFillsTheTerminal) {
  for (TerminalSize size : {TerminalSize{80, 25}, TerminalSize{80, 24}, TerminalSize{100, 25},
                            TerminalSize{80, 30}}) {
    std::vector<std::string> writes;
    TerminalOutput out([&](std::string_view b) { writes.emplace_back(b); }, [&] { return size; },
                       Palette::ansi16);
    support::MiniXterm t(size.cols, size.rows);
    ScreenModel m;
    for (int turn = 0; turn < 4; ++turn) {
      m.feed(text_page(turn));
      out.present(m);
      t.feed(writes.back());
      const int top = size.rows < 25 ? 0 : (size.rows - 25) / 2, left = (size.cols - 80) / 2;
      EXPECT_EQ(support::differences(t, m, {top, left, out.left_out()}), "") << size.cols << "x" << size.rows;
      for (int r = 1; r <= size.rows; ++r) {
        for (int c = 1; c <= size.cols; ++c) {
          if (r <= top || r > top + 25 || c <= left || c > left + 80) {
            ASSERT_EQ(t.at(r, c).bg, -1) << r << "," << c;
          }
        }
      }
    }
    const bool fills = size.cols == 80 && size.rows <= 26;
    EXPECT_EQ(writes.back().find("\x1B[1J") != std::string::npos, fills)
        << size.cols << "x" << size.rows << ": " << writes.back();
  }
}

}  // namespace

namespace {

// A terminal that erases in its own background (GNU screen by default) is sent blanks.
TEST(HostErase, NoErasesWithoutBackgroundErase) {
  std::vector<std::string> writes;
  TerminalOutput out([&](std::string_view b) { writes.emplace_back(b); },
                     [] { return TerminalSize{80, 25}; }, Palette::ansi16, false);
  ScreenModel m;
  for (int turn = 0; turn < 3; ++turn) {
    m.feed(text_page(turn));
    out.present(m);
  }
  for (const std::string& w : writes) {
    EXPECT_EQ(w.find("\x1B[K"), std::string::npos);
    EXPECT_EQ(w.find("\x1B[1J"), std::string::npos);
  }
  support::MiniXterm t(80, 25);
  for (const std::string& w : writes) t.feed(w);
  EXPECT_EQ(support::differences(t, m), "");
}

}  // namespace
