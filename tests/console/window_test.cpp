// Golden screens for the text windows of the screen model: the pop-ups' view of the same grid.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/screen_model.h"

namespace {

using console::Cell;
using console::kCols;
using console::kRows;
using console::Rect;
using console::ScreenModel;

// It is a std::string and not a bare literal, so that + can join literals and std::to_string
// results to it.
const std::string CSI = "\x1B[";

// The test window: five columns by three rows, framed by a border of dots drawn by the stream
// so that any write outside the window shows.
constexpr Rect kBox{11, 6, 15, 8};

// Gives each test the same start: a blank window inside the dots and the cursor on the window's
// first cell, row 6, column 11. The frame has to come first, because its dots are also drawn
// across the inside, and clear_window() then blanks them.
ScreenModel boxed() {
  ScreenModel m;
  for (int r = kBox.top - 1; r <= kBox.bottom + 1; ++r) {
    // The cursor sequence takes the row before the column. Seven dots from column 10 reach column
    // 16, one column past the window on either side.
    m.feed(CSI + std::to_string(r) + ";" + std::to_string(kBox.left - 1) + "H.......");
  }
  m.set_window(kBox.left, kBox.top, kBox.right, kBox.bottom);
  m.clear_window();
  return m;
}

// The window and its frame: rows 5-9, columns 10-16.
std::vector<std::string> picture(const ScreenModel& m) {
  // Entry 0 is screen row 5, the frame's top, so entry 1 is the window's first row. Only
  // characters are compared here; tests that care about colour look at the cells' attributes
  // themselves.
  std::vector<std::string> rows;
  for (int r = kBox.top - 1; r <= kBox.bottom + 1; ++r) {
    std::string s;
    for (int c = kBox.left - 1; c <= kBox.right + 1; ++c) s += static_cast<char>(m.cell(r, c).ch);
    rows.push_back(s);
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// Writing in a window
// ---------------------------------------------------------------------------------------------

struct WriteCase {
  // It becomes part of the test's name, so it must be unique within its suite and hold only
  // letters, digits and underscores.
  const char* name;
  std::string text;
  // Each string is seven characters long: a frame dot, the five cells of the window, a frame dot.
  std::array<std::string, 3> inside;  // the window's three rows, with the frame's columns
  int row, col;                       // cursor afterwards, absolute
  unsigned bells = 0;
};

class WindowWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(WindowWrite, DrawsOnlyInsideTheWindow) {
  const WriteCase& c = GetParam();
  ScreenModel m = boxed();
  m.window_write(c.text);
  // The frame's top and bottom rows are expected untouched in every case, so a scroll or wrap that
  // leaks out of the window fails the comparison.
  std::vector<std::string> want = {"......."};
  want.insert(want.end(), c.inside.begin(), c.inside.end());
  want.push_back(".......");
  EXPECT_EQ(picture(m), want);
  EXPECT_EQ(m.cursor_row(), c.row);
  EXPECT_EQ(m.cursor_col(), c.col);
  EXPECT_EQ(m.bells(), c.bells);
}

// Wrapping and scrolling happen as soon as a cell is filled, not when the next character comes:
// the 15th letter fills row 8, column 15, so the top row is lost at once and the cursor waits at
// row 8, column 11. A line feed keeps the column: in "1\n2\n3\n4" the digits land in columns 11,
// 12, 13 and 14, and the third line feed scrolls the 1 away. Strings holding a zero byte are given
// with their length, as a plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, WindowWrite,
    testing::Values(
        WriteCase{"plain", "abc", {".abc  .", ".     .", ".     ."}, 6, 14},
        WriteCase{"exact_width_moves_to_the_next_row_at_once", "abcde",
                  {".abcde.", ".     .", ".     ."}, 7, 11},
        WriteCase{"wraps_at_the_right_edge", "abcdefg", {".abcde.", ".fg   .", ".     ."}, 7, 13},
        WriteCase{"filling_the_last_cell_scrolls_at_once", "abcdefghijklmno",
                  {".fghij.", ".klmno.", ".     ."}, 8, 11},
        WriteCase{"wrap_on_the_bottom_row_scrolls", "abcdefghijklmnopq",
                  {".fghij.", ".klmno.", ".pq   ."}, 8, 13},
        WriteCase{"lf_keeps_the_column", "ab\ncd", {".ab   .", ".  cd .", ".     ."}, 7, 15},
        WriteCase{"lf_on_the_bottom_row_scrolls", "1\n2\n3\n4",
                  {". 2   .", ".  3  .", ".   4 ."}, 8, 15},
        WriteCase{"cr_to_the_left_edge", "abc\rX", {".Xbc  .", ".     .", ".     ."}, 6, 12},
        WriteCase{"cr_lf", "ab\r\ncd", {".ab   .", ".cd   .", ".     ."}, 7, 13},
        WriteCase{"bs_moves_left", "abc\b\bX", {".aXc  .", ".     .", ".     ."}, 6, 13},
        WriteCase{"bs_stops_at_the_left_edge", "\b\bX", {".X    .", ".     .", ".     ."}, 6, 12},
        WriteCase{"bs_leaves_the_cursor_at_the_left_edge", "ab\r\b", {".ab   .", ".     .", ".     ."},
                  6, 11},
        WriteCase{"bs_does_not_go_up_a_row", "abcdef\b\bX", {".abcde.", ".X    .", ".     ."}, 7,
                  12},
        WriteCase{"bel_rings_and_draws_nothing", "a\ab", {".ab   .", ".     .", ".     ."}, 6, 13,
                  1},
        WriteCase{"bells_are_counted", "\a\a\a", {".     .", ".     .", ".     ."}, 6, 11, 3},
        WriteCase{"tab_esc_and_nul_are_drawn", std::string("\t\x1B\0x", 4),
                  {std::string(".\t\x1B\0x .", 7), ".     .", ".     ."}, 6, 15},
        // An ANSI sequence means nothing to a window: its bytes are drawn.
        WriteCase{"sequences_are_text", "\x1B[2J", {".\x1B[2J .", ".     .", ".     ."}, 6, 15}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenModelWindow, WritesUseTheWindowPenAndScrollInIt) {
  ScreenModel m = boxed();
  // Foreground 15 and background 4 make the attribute 4 * 16 + 15 = 0x4F. The cells cleared by
  // boxed() keep 0x07, which tells old rows from new ones below.
  m.set_text_color(15);
  m.set_text_background(4);
  // From row 6 the first two line feeds only move down to row 8; the third scrolls. Rows 6 and 7
  // then hold what were the blank rows 7 and 8.
  m.window_write("ab\n\n\n");
  // One scroll: "ab" went off the top, the new bottom row is blank in the window pen.
  for (int c = kBox.left; c <= kBox.right; ++c) {
    EXPECT_EQ(m.cell(6, c), (Cell{' ', 0x07})) << c;
    EXPECT_EQ(m.cell(7, c), (Cell{' ', 0x07})) << c;
    EXPECT_EQ(m.cell(8, c), (Cell{' ', 0x4F})) << c;
  }
  // The cells beside the new bottom row keep their dots and colours: the scroll moves and blanks
  // only the window's own columns.
  EXPECT_EQ(m.cell(8, kBox.left - 1), (Cell{'.', 0x07}));
  EXPECT_EQ(m.cell(8, kBox.right + 1), (Cell{'.', 0x07}));
  m.window_write("x");
  // The line feeds never changed the column, so the x lands in column 13, just after where "ab"
  // ended.
  EXPECT_EQ(m.cell(8, 13), (Cell{'x', 0x4F}));
  EXPECT_EQ(m.stream_attr(), 0x07);  // the stream's pen is a different one
}

TEST(ScreenModelWindow, WindowPutIsOneByteOfWindowWrite) {
  ScreenModel a = boxed(), b = boxed();
  // The text takes in every special case: "hello" fills row 6 and wraps, the backspace stays at
  // the left edge, "world" fills row 7, the line feed on row 8 scrolls, the bell rings, and the
  // escape byte is drawn like the exclamation mark after it.
  const std::string text = "hello\bworld\r\n\a\x1B!";
  a.window_write(text);
  // Feeding the bytes one at a time must give the same result, so no state may depend on where a
  // write begins or ends.
  for (char c : text) b.window_put(static_cast<uint8_t>(c));
  EXPECT_EQ(a.cells(), b.cells());
  EXPECT_EQ(a.cursor_row(), b.cursor_row());
  EXPECT_EQ(a.cursor_col(), b.cursor_col());
  EXPECT_EQ(a.bells(), b.bells());
}

// ---------------------------------------------------------------------------------------------
// The shared cursor
// ---------------------------------------------------------------------------------------------

struct OutsideCase {
  const char* name;
  int stream_row, stream_col;  // where the stream left the cursor
  int row, col;                // where the window write lands
};

class WindowCursorOutside : public testing::TestWithParam<OutsideCase> {};

TEST_P(WindowCursorOutside, StartsAtTheNearestCellInside) {
  const OutsideCase& c = GetParam();
  ScreenModel m = boxed();
  m.feed(CSI + std::to_string(c.stream_row) + ";" + std::to_string(c.stream_col) + "H");
  // Row and column are brought inside separately: from row 25, column 12 only the row changes,
  // giving row 8, column 12.
  m.window_put('\a');  // draws nothing, but a window write starts inside
  EXPECT_EQ(m.cursor_row(), c.row);
  EXPECT_EQ(m.cursor_col(), c.col);
  m.window_put('X');
  // The whole screen is counted, not just the window, so a second X drawn at the stream's old
  // position would show. Nothing else on the screen is an X.
  int drawn = 0;
  for (const Cell& cell : m.cells()) drawn += cell.ch == 'X';
  EXPECT_EQ(drawn, 1);
  // In the bottom-right cell the glyph scrolls the window at once, moving it up a row.
  const bool scrolled = c.row == kBox.bottom && c.col == kBox.right;
  EXPECT_EQ(m.cell(scrolled ? c.row - 1 : c.row, c.col).ch, 'X');
}

INSTANTIATE_TEST_SUITE_P(ScreenModel, WindowCursorOutside,
                         testing::Values(OutsideCase{"inside_stays", 7, 13, 7, 13},
                                         OutsideCase{"above_left", 1, 1, 6, 11},
                                         OutsideCase{"right", 7, 40, 7, 15},
                                         OutsideCase{"left", 7, 3, 7, 11},
                                         OutsideCase{"above", 2, 13, 6, 13},
                                         OutsideCase{"below", 25, 12, 8, 12},
                                         OutsideCase{"below_right", 20, 70, 8, 15},
                                         OutsideCase{"below_left", 20, 2, 8, 11}),
                         [](const auto& p) { return std::string(p.param.name); });

// The cursor passes back and forth: "ab" leaves it in column 13, the stream draws Z there in
// bright white and steps one column right to 15, and "c" fills that last column and wraps to row
// 7, column 11.
TEST(ScreenModelWindow, StreamAndWindowShareTheCursor) {
  ScreenModel m = boxed();
  m.window_write("ab");
  m.feed(CSI + "1mZ");
  EXPECT_EQ(m.cell(6, 13), (Cell{'Z', 0x0F}));
  m.feed(CSI + "C");
  m.window_write("c");
  EXPECT_EQ(m.cell(6, 15).ch, 'c');
  EXPECT_EQ(m.cursor_row(), 7);
  EXPECT_EQ(m.cursor_col(), 11);
}

// The stream knows nothing of windows: it draws across and scrolls the whole screen.
TEST(ScreenModelWindow, StreamIgnoresTheWindow) {
  ScreenModel m = boxed();
  // Ten letters from column 11 run through the window's right edge and over the frame to column
  // 20. The picture ends at column 16, so it shows only the first six.
  m.feed("abcdefghij");
  EXPECT_EQ(picture(m)[1], ".abcdef");
  EXPECT_EQ(m.cursor_col(), 21);
  // A line feed on the screen's last row scrolls all 25 rows, so the letters move from row 6 to
  // row 5, which is the first row of the picture.
  m.feed(CSI + "25;1H\n");
  EXPECT_EQ(picture(m)[0], ".abcdef");
  EXPECT_EQ(m.window(), kBox);
}

struct GotoCase {
  const char* name;
  // The order is column then row, the reverse of the cursor fields below.
  int col, row;        // window-relative
  int abs_row, abs_col;  // cursor afterwards; (7,12) when ignored
};

class WindowGoto : public testing::TestWithParam<GotoCase> {};

TEST_P(WindowGoto, MovesInsideOrIsIgnored) {
  const GotoCase& c = GetParam();
  ScreenModel m = boxed();
  // Puts the cursor at row 7, column 12, a place no valid case leads to, so an ignored move can be
  // told from one that was carried out.
  m.window_goto(2, 2);
  m.window_goto(c.col, c.row);
  EXPECT_EQ(m.cursor_row(), c.abs_row);
  EXPECT_EQ(m.cursor_col(), c.abs_col);
}

// Window coordinates start at 1, so the screen column is 11 + col - 1 and the screen row 6 + row -
// 1: column 5, row 3 is row 8, column 15. A move outside is dropped whole, not cut back to the
// edge.
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, WindowGoto,
    testing::Values(GotoCase{"top_left", 1, 1, 6, 11}, GotoCase{"bottom_right", 5, 3, 8, 15},
                    GotoCase{"middle", 3, 2, 7, 13}, GotoCase{"column_0", 0, 1, 7, 12},
                    GotoCase{"row_0", 1, 0, 7, 12}, GotoCase{"past_the_right", 6, 1, 7, 12},
                    GotoCase{"past_the_bottom", 1, 4, 7, 12},
                    GotoCase{"negative", -1, -1, 7, 12},
                    GotoCase{"absolute_coordinates_are_not_window_ones", 11, 6, 7, 12}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// Setting and clearing windows, colours
// ---------------------------------------------------------------------------------------------

struct SetWindowCase {
  const char* name;
  // The order is left, top, right, bottom, as in set_window().
  Rect rect;
  bool valid;
};

class SetWindow : public testing::TestWithParam<SetWindowCase> {};

TEST_P(SetWindow, AcceptsOnlyRectanglesOnTheScreen) {
  const SetWindowCase& c = GetParam();
  ScreenModel m = boxed();
  // Row 20, column 30 is the corner of none of the rectangles, so both a move to the new window's
  // corner and a cursor left alone can be seen.
  m.feed(CSI + "20;30H");
  m.set_window(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
  if (c.valid) {
    EXPECT_EQ(m.window(), c.rect);
    EXPECT_EQ(m.cursor_row(), c.rect.top);
    EXPECT_EQ(m.cursor_col(), c.rect.left);
  } else {
    // A refused rectangle changes nothing: the earlier window stays in force and the cursor is not
    // moved.
    EXPECT_EQ(m.window(), kBox);
    EXPECT_EQ(m.cursor_row(), 20);
    EXPECT_EQ(m.cursor_col(), 30);
  }
}

// The edges belong to the window, so a left equal to the right is a valid window one cell wide.
// The refused cases lie just past a limit, such as right 81 or left 11 with right 10, except for
// the negative one.
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, SetWindow,
    testing::Values(SetWindowCase{"whole_screen", {1, 1, 80, 25}, true},
                    SetWindowCase{"one_cell_top_left", {1, 1, 1, 1}, true},
                    SetWindowCase{"one_cell_bottom_right", {80, 25, 80, 25}, true},
                    SetWindowCase{"help_box", {16, 4, 66, 22}, true},
                    SetWindowCase{"left_0", {0, 1, 10, 10}, false},
                    SetWindowCase{"top_0", {1, 0, 10, 10}, false},
                    SetWindowCase{"right_81", {1, 1, 81, 10}, false},
                    SetWindowCase{"bottom_26", {1, 1, 10, 26}, false},
                    SetWindowCase{"left_past_right", {11, 1, 10, 10}, false},
                    SetWindowCase{"top_past_bottom", {1, 11, 10, 10}, false},
                    SetWindowCase{"negative", {-5, -5, 10, 10}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenModelWindow, ClearWindowBlanksItInTheWindowPen) {
  ScreenModel m = boxed();
  m.window_write("abcdefgh");
  // The pen is changed after the text is written, so the attribute 0x2E (background 2, foreground
  // 14) can only come from the clearing.
  m.set_text_background(2);
  m.set_text_color(14);
  m.clear_window();
  EXPECT_EQ(picture(m), (std::vector<std::string>{".......", ".     .", ".     .", ".     .",
                                                  "......."}));
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      bool inside = r >= kBox.top && r <= kBox.bottom && c >= kBox.left && c <= kBox.right;
      // ASSERT ends the test at the first wrong cell; otherwise one mistake could be reported for
      // up to 2000 cells.
      ASSERT_EQ(m.cell(r, c).attr, inside ? 0x2E : 0x07) << r << "," << c;
    }
  }
  EXPECT_EQ(m.cursor_row(), kBox.top);
  EXPECT_EQ(m.cursor_col(), kBox.left);
}

struct ColourCase {
  const char* name;
  // Run in order on a new model; the order matters, since each step keeps or clears parts of what
  // the one before it set.
  std::vector<std::function<void(ScreenModel&)>> ops;
  uint8_t attr;
};

std::function<void(ScreenModel&)> fg(int c) {
  // The colour is captured by value, because the function runs long after fg() has returned.
  return [c](ScreenModel& m) { m.set_text_color(c); };
}
std::function<void(ScreenModel&)> bg(int c) {
  return [c](ScreenModel& m) { m.set_text_background(c); };
}

class WindowColours : public testing::TestWithParam<ColourCase> {};

TEST_P(WindowColours, SetTheWindowPenOnly) {
  const ColourCase& c = GetParam();
  ScreenModel m;
  // Gives the stream a pen of its own, bright red or 0x0C, so that a window colour that leaked
  // into it would show.
  m.feed(CSI + "1;31m");
  for (const auto& op : c.ops) op(m);
  EXPECT_EQ(m.window_attr(), c.attr);
  EXPECT_EQ(m.stream_attr(), 0x0C);
  // No window has been set here, and the write lands on the screen's first cell.
  m.window_put('w');
  EXPECT_EQ(m.cell(1, 1), (Cell{'w', c.attr}));
}

// The low four bits are the foreground, the next three the background and the top bit is blink.
// Setting the foreground replaces its four bits and blink: background 4, then 0x8A, gives 0x40 +
// 0x8A = 0xCA. Setting the background replaces only its three bits: 0x8A, then background 3, gives
// 0xBA.
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, WindowColours,
    testing::Values(ColourCase{"default", {}, 0x07}, ColourCase{"foreground", {fg(14)}, 0x0E},
                    ColourCase{"foreground_with_blink", {fg(14 | 128)}, 0x8E},
                    ColourCase{"colour_bits_4_to_6_ignored", {fg(0x7F)}, 0x0F},
                    ColourCase{"background", {bg(1)}, 0x17},
                    ColourCase{"background_bright_bit_ignored", {bg(9)}, 0x17},
                    ColourCase{"background_high_bits_ignored", {bg(0xFF)}, 0x77},
                    ColourCase{"foreground_keeps_background", {bg(4), fg(0x8A)}, 0xCA},
                    ColourCase{"background_keeps_foreground_and_blink", {fg(0x8A), bg(3)}, 0xBA},
                    ColourCase{"foreground_without_blink_clears_it", {fg(0x81), fg(2)}, 0x02},
                    ColourCase{"black_on_white", {bg(7), fg(0)}, 0x70}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// Saving and restoring regions
// ---------------------------------------------------------------------------------------------

TEST(ScreenModelRegion, BufferIsCharacterThenAttributeRowByRow) {
  ScreenModel m;
  m.feed(CSI + "2;3H" + CSI + "31mab" + CSI + "3;3H" + CSI + "1;32mcd");
  // Two columns by two rows at two bytes a cell make eight bytes. No size is passed along, so the
  // caller has to provide enough room.
  std::array<uint8_t, 8> buffer{};
  m.save_region(3, 2, 4, 3, buffer.data());
  EXPECT_EQ(buffer, (std::array<uint8_t, 8>{'a', 0x04, 'b', 0x04, 'c', 0x0A, 'd', 0x0A}));

  // Restoring elsewhere copies the same rectangle there, without moving the cursor.
  m.restore_region(70, 20, 71, 21, buffer.data());
  EXPECT_EQ(m.cell(20, 70), (Cell{'a', 0x04}));
  EXPECT_EQ(m.cell(20, 71), (Cell{'b', 0x04}));
  EXPECT_EQ(m.cell(21, 70), (Cell{'c', 0x0A}));
  EXPECT_EQ(m.cell(21, 71), (Cell{'d', 0x0A}));
  // The cell just right of the restored rectangle is still blank, so the copy did not run over its
  // edge.
  EXPECT_EQ(m.cell(20, 72), (Cell{' ', 0x07}));
  EXPECT_EQ(m.cursor_row(), 3);
  EXPECT_EQ(m.cursor_col(), 5);
}

TEST(ScreenModelRegion, PopUpRoundTripRestoresTheScreenUnderIt) {
  ScreenModel m;
  // Each string is exactly one row wide, so the next starts a row lower without any cursor move.
  // Letters run from B to Y and the colour pairs do not repeat within the 24 rows, so a row
  // restored in the wrong place would be noticed.
  for (int r = 1; r < kRows; ++r) {
    m.feed(CSI + std::to_string(30 + r % 8) + ";" + std::to_string(40 + r % 7) + "m");
    m.feed(std::string(kCols, static_cast<char>('A' + r)));
  }
  const ScreenModel before = m;
  const Rect box{16, 4, 66, 22};
  // The box is 51 columns by 19 rows, so the buffer takes 51 * 19 * 2 = 1938 bytes.
  std::vector<uint8_t> buffer((box.right - box.left + 1) * (box.bottom - box.top + 1) * 2);
  m.save_region(box.left, box.top, box.right, box.bottom, buffer.data());

  m.set_window(box.left, box.top, box.right, box.bottom);
  m.set_text_background(1);
  m.clear_window();
  // At 51 columns this is 39 full rows and a part of another, in a box of 19.
  m.window_write(std::string(2000, '?'));  // enough to scroll the box many times
  m.set_window(1, 1, 80, 25);
  m.restore_region(box.left, box.top, box.right, box.bottom, buffer.data());
  EXPECT_EQ(m.cells(), before.cells());
}

TEST(ScreenModelRegion, WholeScreenRoundTrip) {
  ScreenModel m;
  // The byte is above 0x7F, so the round trip also covers characters that are negative in a signed
  // char. A thousand of them fill 12 rows and half of the 13th, leaving blank cells to be copied
  // too.
  m.feed(CSI + "1;5;36;41m" + std::string(1000, '\xB1'));
  std::vector<uint8_t> buffer(kCols * kRows * 2);
  m.save_region(1, 1, kCols, kRows, buffer.data());
  for (size_t i = 0; i < m.cells().size(); ++i) {
    // cells() runs row by row from the top left, so for the whole screen cell i has its character
    // at byte 2i and its attribute right after it.
    ASSERT_EQ(buffer[2 * i], m.cells()[i].ch) << i;
    ASSERT_EQ(buffer[2 * i + 1], m.cells()[i].attr) << i;
  }
  ScreenModel other;
  other.restore_region(1, 1, kCols, kRows, buffer.data());
  EXPECT_EQ(other.cells(), m.cells());
}

TEST(ScreenModelRegion, InvalidRectanglesAreIgnored) {
  // The last rectangle begins on the screen and ends outside it: such a one is ignored as a whole,
  // not trimmed to the part that fits.
  const std::vector<Rect> invalid = {{0, 1, 1, 1},  {1, 0, 1, 1},  {1, 1, 81, 1}, {1, 1, 1, 26},
                                     {2, 1, 1, 1},  {1, 2, 1, 1},  {-3, 1, 2, 2}, {80, 25, 81, 26}};
  for (const Rect& r : invalid) {
    ScreenModel m;
    m.feed("content");
    // The fill value is a marker: if saving writes even one differing byte, the comparison fails.
    std::vector<uint8_t> buffer(64, 0xAA);
    m.save_region(r.left, r.top, r.right, r.bottom, buffer.data());
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xAA)) << r.left << "," << r.top;
    const ScreenModel before = m;
    // Were any of this copied, the letter j would turn up in the cells as a character and as an
    // attribute.
    std::vector<uint8_t> junk(64, 'j');
    m.restore_region(r.left, r.top, r.right, r.bottom, junk.data());
    EXPECT_EQ(m.cells(), before.cells()) << r.left << "," << r.top;
  }
}

}  // namespace
