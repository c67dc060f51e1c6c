// The host terminal's output path: frames drawn as diffs of cells, centred in a larger terminal,
// a notice while it is too small, the bell and the way out.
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

}  // namespace
