// Golden screens for the screen model's grid: text, CR, LF, wrapping and scrolling, its first
// state and its dumps. The sequences: ansi_sequences_test.cpp.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/screen_model.h"
#include "support/model_rows.h"

namespace {

using console::kCols;
using console::kRows;
using console::ScreenModel;
using support::fed;
using support::row_text;
using support::screen_text;

const std::string ESC = "\x1B";
// A std::string rather than a literal, so that the cases can join it to literals and other strings
// with +.
const std::string CSI = "\x1B[";

// ---------------------------------------------------------------------------------------------
// Text, CR, LF, wrapping and scrolling
// ---------------------------------------------------------------------------------------------

struct StreamCase {
  const char* name;
  // Holding a std::string lets a case carry a NUL byte, provided it is built with an explicit
  // length, as the control byte case does with 8.
  std::string in;
  // Rows count from 1, and only the rows listed are checked. Leading blanks are written out, while
  // blanks after the last glyph are not, so an empty row is "".
  std::vector<std::pair<int, std::string>> rows;  // row number, expected text of that row
  int row, col;                                   // cursor afterwards
};

class Stream : public testing::TestWithParam<StreamCase> {};

TEST_P(Stream, DrawsTheExpectedRows) {
  const StreamCase& c = GetParam();
  ScreenModel m = fed(c.in);
  for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(m, row), text) << "row " << row;
  EXPECT_EQ(m.cursor_row(), c.row);
  EXPECT_EQ(m.cursor_col(), c.col);
  // The input must not stop halfway through an escape sequence, or the next bytes fed would be
  // taken as part of it.
  EXPECT_FALSE(m.in_sequence());
}

// Must stay below CSI: strings in one source file are initialised in the order they are defined.
const std::string kRow25 = CSI + "25;1H";

// In the case of 26 letters each LF keeps the column, so the letters form a diagonal. The LFs
// after y and z both scroll on row 25: a and b are lost, c moves to row 1, z ends on row 24 in
// column 26, and the cursor stays on row 25 in column 27.
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, Stream,
    testing::Values(
        StreamCase{"plain_text", "Hello", {{1, "Hello"}, {2, ""}}, 1, 6},
        StreamCase{"cr_returns_to_column_1", "ABC\rX", {{1, "XBC"}}, 1, 2},
        StreamCase{"lf_keeps_the_column", "AB\nC", {{1, "AB"}, {2, "  C"}}, 2, 4},
        StreamCase{"cr_lf_starts_a_line", "one\r\ntwo", {{1, "one"}, {2, "two"}}, 2, 4},
        // Every control byte but CR, LF and ESC is a glyph.
        StreamCase{"control_bytes_are_glyphs",
                   std::string("\x01\x07\x08\x09\x0C\x7F\x00Z", 8),
                   {{1, std::string("\x01\x07\x08\x09\x0C\x7F\x00Z", 8)}},
                   1,
                   9},
        StreamCase{"column_80_wraps_at_once", CSI + "1;79HXY", {{1, std::string(78, ' ') + "XY"}},
                   2, 1},
        StreamCase{"wrap_then_text", CSI + "1;80HXYZ", {{1, std::string(79, ' ') + "X"}, {2, "YZ"}},
                   2, 3},
        // The wrap has already happened, so CR stays on the new row.
        StreamCase{"cr_after_wrap_stays_on_the_new_row", CSI + "1;80HX\rY",
                   {{1, std::string(79, ' ') + "X"}, {2, "Y"}}, 2, 2},
        StreamCase{"eighty_glyphs_fill_a_row", std::string(80, '#') + "!",
                   {{1, std::string(80, '#')}, {2, "!"}}, 2, 2},
        StreamCase{"lf_on_row_25_scrolls", "top\r\nsecond" + kRow25 + "bottom\n",
                   {{1, "second"}, {24, "bottom"}, {25, ""}}, 25, 7},
        StreamCase{"lf_below_row_25_never_leaves_the_screen",
                   "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\nu\nv\nw\nx\ny\nz\n",
                   {{1, std::string(2, ' ') + "c"}, {24, std::string(25, ' ') + "z"}, {25, ""}},
                   25, 27},
        StreamCase{"glyph_in_column_80_of_row_25_scrolls_at_once",
                   "top" + CSI + "25;80HZ", {{1, ""}, {24, std::string(79, ' ') + "Z"}, {25, ""}},
                   25, 1},
        StreamCase{"long_text_wraps_over_rows", std::string(200, 'w'),
                   {{1, std::string(80, 'w')}, {2, std::string(80, 'w')}, {3, std::string(40, 'w')}},
                   3, 41}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenModelStream, ScrolledRowIsBlankInTheStreamPen) {
  // The pen works out as 0x1E: 44 gives background 1, 33 gives foreground 6, and the bright bit
  // adds 8 to make 14.
  ScreenModel m = fed(CSI + "1;44;33m" + kRow25 + "x\n");
  for (int c = 1; c <= kCols; ++c) {
    EXPECT_EQ(m.cell(25, c), (console::Cell{' ', 0x1E})) << "column " << c;
  }
  EXPECT_EQ(m.cell(24, 1), (console::Cell{'x', 0x1E}));
  EXPECT_EQ(m.cell(24, 2), (console::Cell{' ', 0x07}));  // drawn before, in the default pen
}

// ---------------------------------------------------------------------------------------------
// Initial state and dumps
// ---------------------------------------------------------------------------------------------

TEST(ScreenModelState, StartsBlankWithTheDefaults) {
  ScreenModel m;
  // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
  for (const console::Cell& cell : m.cells()) ASSERT_EQ(cell, (console::Cell{' ', 0x07}));
  EXPECT_EQ(m.cursor_row(), 1);
  EXPECT_EQ(m.cursor_col(), 1);
  EXPECT_EQ(m.stream_attr(), 0x07);
  EXPECT_EQ(m.window_attr(), 0x07);
  EXPECT_EQ(m.window(), (console::Rect{1, 1, 80, 25}));
  EXPECT_EQ(m.bells(), 0u);
  EXPECT_FALSE(m.in_sequence());
}

TEST(ScreenModelDump, TextIsUtf8GlyphsOfCodePage437) {
  // The length of 9 is needed because the text holds a NUL, which would otherwise end it early. In
  // the dump that NUL shows as a blank.
  ScreenModel m = fed(std::string("\xC9\xCD\xBB \x01\x00\x7F\xB0\xE1", 9) + CSI + "24;79Hok");
  std::string text = m.dump_text();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    // Each line, the last included, must end in a newline. Without this stop npos + 1 would wrap
    // to 0 and the loop would start over for ever.
    ASSERT_NE(nl, std::string::npos);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "╔═╗ ☺ ⌂░ß" + std::string(71, ' '));
  EXPECT_EQ(lines[12], std::string(80, ' '));
  EXPECT_EQ(lines[23], std::string(78, ' ') + "ok");
  // The "k" in column 80 wraps the cursor to row 25 without scrolling. The same text on row 25
  // would have scrolled the first line away before the dump.
  EXPECT_EQ(m.cursor_row(), 25);
}

TEST(ScreenModelDump, AttrsAreTwoHexDigitsACell) {
  ScreenModel m = fed(CSI + "5;1;37;41mA" + CSI + "0;34mB" + CSI + "2;80H" + CSI + "46mC");
  std::string attrs = m.dump_attrs();
  // A row is 80 cells of two digits plus a newline, 161 bytes, so row r counted from 0 starts at r
  // * 161.
  ASSERT_EQ(attrs.size(), 25u * 161u);
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(attrs[r * 161 + 160], '\n') << r;
  std::string row1 = attrs.substr(0, 160);
  std::string row2 = attrs.substr(161, 160);
  // Blink and red background make c, bright white makes f; after the reset, blue on black is 01,
  // and the third cell was never drawn.
  EXPECT_EQ(row1.substr(0, 6), "cf0107") << row1;
  // Column 80 starts at digit 79 * 2 = 158. The pen was still blue when 46 added a cyan
  // background, hence 31.
  EXPECT_EQ(row2.substr(158), "31") << row2;
  std::string untouched;
  for (int c = 0; c < kCols; ++c) untouched += "07";
  EXPECT_EQ(attrs.substr(2 * 161, 160), untouched);
}

}  // namespace

namespace {

TEST(ScreenModelCounts, EveryWholeClearCountsAndARestoreKeepsTheCount) {
  console::ScreenModel m;
  m.feed("\x1B[2Ja\x1B[J\x1B[0J\x1B[2J");
  EXPECT_EQ(m.clears(), 2u);  // ESC[J and ESC[0J erase nothing in this driver
  console::ScreenModel earlier;
  // The model restored from has counted no clears, so a count copied along with the screen would
  // drop from 2 to 0 here.
  m.restore(earlier);
  EXPECT_EQ(m.clears(), 2u);
}

}  // namespace
