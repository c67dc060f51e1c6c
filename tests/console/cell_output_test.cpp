// The console drawn cell by cell: what reaches the console's cells, and how little is written.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/cell_output.h"
#include "console/screen_model.h"

namespace {

using console::CellOutput;
using console::ScreenModel;

// A console window of `cols` x `rows` cells that keeps what is drawn and counts it.
struct FakeConsole : platform::CellScreen {
  FakeConsole(int c, int r) : cols(c), rows(r), cells(static_cast<size_t>(c * r)) {}
  platform::Size size() override { return {cols, rows}; }
  void draw(int x, int y, const platform::Cell* run, int count) override {
    ASSERT_TRUE(x >= 0 && y >= 0 && x + count <= cols && y < rows);
    ASSERT_LE(cols * rows, static_cast<int>(cells.size()));
    for (int i = 0; i < count; ++i) cells[static_cast<size_t>(y * cols + x + i)] = run[i];
    written += count;
    ++calls;
  }
  void cursor(int x, int y, bool) override { cursor_x = x, cursor_y = y; }
  const platform::Cell& at(int x, int y) const { return cells[static_cast<size_t>(y * cols + x)]; }

  int cols, rows;
  std::vector<platform::Cell> cells;
  int written = 0, calls = 0;
  int cursor_x = -1, cursor_y = -1;
};

struct Rig {
  explicit Rig(int cols = 80, int rows = 25) {
    auto screen = std::make_unique<FakeConsole>(cols, rows);
    console = screen.get();
    out = std::make_unique<CellOutput>(std::move(screen));
  }
  FakeConsole* console;
  std::unique_ptr<CellOutput> out;
  ScreenModel model;
};

TEST(CellOutput, GlyphsAreUnicodeAndAttributesThePcsWithoutBlink) {
  struct Case {
    uint8_t ch, attr;
    char16_t glyph;
    uint8_t console_attr;
  };
  const Case cases[] = {
      {'A', 0x07, u'A', 0x07},      {0xDB, 0x1E, u'\u2588', 0x1E}, {0xB0, 0x4F, u'\u2591', 0x4F},
      {0x01, 0x0A, u'\u263A', 0x0A}, {0xCD, 0x9C, u'\u2550', 0x1C}, {0x82, 0x70, u'\u00E9', 0x70},
      {0xFE, 0xFF, u'\u25A0', 0x7F},
  };
  for (const Case& c : cases) {
    platform::Cell got = console::console_cell({c.ch, c.attr});
    EXPECT_EQ(got.glyph, c.glyph) << int(c.ch);
    EXPECT_EQ(got.attr, c.console_attr) << int(c.attr);
  }
}

TEST(CellOutput, TheFirstFrameDrawsAllThenOnlyWhatChanged) {
  Rig r;
  r.model.feed("\x1B[2J\x1B[1;44;33mPage one\x1B[0m");
  r.out->present(r.model);
  EXPECT_EQ(r.console->written, 80 * 25);
  EXPECT_EQ(r.console->at(0, 0).glyph, u'P');
  EXPECT_EQ(r.console->at(0, 0).attr, 0x1E);
  EXPECT_EQ(r.console->at(8, 0).attr, 0x07);
  // A page turn that changes two words writes those cells and no others.
  r.console->written = 0;
  r.model.feed("\x1B[1;1H\x1B[1;44;33mPage two\x1B[0m\x1B[10;5Hxy");
  r.out->present(r.model);
  EXPECT_EQ(r.console->written, 3 + 2);  // "two" over "one", and "xy"
  EXPECT_EQ(r.console->at(5, 0).glyph, u't');
  EXPECT_EQ(r.console->at(4, 9).glyph, u'x');
  EXPECT_EQ(r.console->cursor_x, 6);
  EXPECT_EQ(r.console->cursor_y, 9);
  // Nothing changed: nothing written.
  r.console->written = 0;
  r.out->present(r.model);
  EXPECT_EQ(r.console->written, 0);
}

// Runs close together are joined, the closest first, while the unchanged cells written stay
// within a tenth of the changed ones.
TEST(CellOutput, CloseRunsAreJoinedWithinATenthMore) {
  Rig r;
  r.out->present(r.model);
  r.console->written = r.console->calls = 0;
  // Twenty changed cells: ten pairs one blank apart on row 1, and "zz" alone on row 3.
  r.model.feed("\x1B[1;1Hab cd ef gh ij\x1B[3;1Hzz\x1B[5;1Hklmnopqr");
  r.out->present(r.model);
  // 10 + 2 + 8 changed: two of the four one-cell gaps fit the spare of 2.
  EXPECT_EQ(r.console->written, 22);
  EXPECT_EQ(r.console->calls, 5);
  EXPECT_EQ(r.console->at(2, 0).glyph, u' ');
  EXPECT_EQ(r.console->at(13, 0).glyph, u'j');
}

TEST(CellOutput, ALargerWindowHasTheScreenInItsMiddle) {
  Rig r(100, 31);
  r.model.feed("X");
  r.out->present(r.model);
  EXPECT_EQ(r.console->at(10, 3).glyph, u'X');
  EXPECT_EQ(r.console->cursor_x, 11);
  EXPECT_EQ(r.console->cursor_y, 3);
}

// A window of 24 rows shows the screen less its emptiest row, as a terminal of 24 rows does.
TEST(CellOutput, AWindowOf24RowsLeavesOutTheRowThatShowsLeast) {
  Rig r(80, 24);
  for (int row = 1; row <= 25; ++row)
    if (row != 12) r.model.feed("\x1B[" + std::to_string(row) + ";1HRow " + std::to_string(row));
  r.model.feed("\x1B[20;3H");
  r.out->present(r.model);
  EXPECT_EQ(r.console->at(4, 10).glyph, u'1');  // "Row 11" where it was
  EXPECT_EQ(r.console->at(5, 11).glyph, u'3');  // "Row 13" closed up over the empty row 12
  EXPECT_EQ(r.console->at(5, 23).glyph, u'5');  // "Row 25" on the window's last row
  EXPECT_EQ(r.console->cursor_y, 18);           // the cursor's row 20 moved up with it
  EXPECT_FALSE(r.out->too_small());
}

TEST(CellOutput, AWindowTooSmallShowsTheNoticeThenTheScreenAgain) {
  auto screen = std::make_unique<FakeConsole>(80, 25);
  FakeConsole* console = screen.get();
  CellOutput out(std::move(screen));
  ScreenModel model;
  model.feed("Page One");
  console->cols = 60;  // the window made smaller
  console->rows = 20;
  out.present(model);
  EXPECT_TRUE(out.too_small());
  std::u16string first;
  for (int x = 0; x < 59; ++x) first += console->at(x, 0).glyph;
  EXPECT_EQ(first, u"Quillpost Magazine needs at least 80x24; this one is 60x20.");
  EXPECT_EQ(console->at(0, 1).glyph, u' ');  // the rest of the window blank
  console->cols = 80;  // and larger again: everything is drawn
  console->rows = 25;
  console->written = 0;
  out.present(model);
  EXPECT_FALSE(out.too_small());
  EXPECT_EQ(console->written, 80 * 25);
  EXPECT_EQ(console->at(0, 0).glyph, u'P');
}

TEST(CellOutput, WhatElseWroteToTheConsoleIsDrawnOver) {
  Rig r;
  r.out->present(r.model);
  r.out->forget();
  r.console->written = 0;
  r.out->present(r.model);
  EXPECT_EQ(r.console->written, 80 * 25);
}

}  // namespace
