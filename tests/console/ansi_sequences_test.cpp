// Golden screens for the ANSI stream's sequences: bytes in, rows, pen and cursor out. Cursor
// moves, colours, erasing, sequences that are not the driver's, and a stream split anywhere.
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

// Sequences are joined from these strings rather than written as one literal, because a hex escape
// takes in the hex digits after it: "\x1B" directly followed by "7" or "A" would name a different
// character. They are std::string so that `+` works with the literals on either side.
const std::string ESC = "\x1B";
const std::string CSI = "\x1B[";
// Built from CSI at start-up, so it has to stay below it: strings at namespace scope are
// initialised in the order they are written. Column 1 of the bottom row is where a line feed
// scrolls.
const std::string kRow25 = CSI + "25;1H";

// ---------------------------------------------------------------------------------------------
// Cursor movement: missing and zero parameters, clamping, save and restore
// ---------------------------------------------------------------------------------------------

struct CursorCase {
  // Becomes the end of the test's name through the lambda at the foot of the table, so it must be
  // unique there and hold only letters, digits and underscores.
  const char* name;
  std::string in;
  // Expected position counted from 1, so home is 1, 1 and the far corner is 25, 80.
  int row, col;
};

class Cursor : public testing::TestWithParam<CursorCase> {};

// Each row of the table gets a fresh model. The input may hold only moves and other bytes that
// draw nothing, since a single glyph anywhere would fail the check of the rows.
TEST_P(Cursor, EndsWhereExpected) {
  const CursorCase& c = GetParam();
  ScreenModel m = fed(c.in);
  EXPECT_EQ(m.cursor_row(), c.row);
  EXPECT_EQ(m.cursor_col(), c.col);
  // The final byte must have closed the sequence; a parser still waiting would take the next text
  // as parameters.
  EXPECT_FALSE(m.in_sequence());
  // Moving the cursor draws nothing.
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(row_text(m, r), "") << "row " << r;
}

// Row 10, column 40 is clear of every edge, so a move by one shows in each direction, and a
// sequence that wrongly did nothing cannot pass for one that went home.
const std::string kMiddle = CSI + "10;40H";

// Missing and zero parameters both count as 1, and results stop at the edges: from row 10, "30A"
// ends on row 1. The twenty-digit numbers do not fit in 64 bits, so the parser has to limit a
// value while reading it; one that wrapped round could land anywhere on the screen. Restoring does
// not use up the saved position, and a second save replaces the first.
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, Cursor,
    testing::Values(
        CursorCase{"cup_row_and_column", CSI + "5;12H", 5, 12},
        CursorCase{"cup_both_missing_is_home", kMiddle + CSI + "H", 1, 1},
        CursorCase{"cup_row_only", CSI + "5H", 5, 1},
        CursorCase{"cup_row_and_empty_column", CSI + "5;H", 5, 1},
        CursorCase{"cup_empty_row", CSI + ";9H", 1, 9},
        CursorCase{"cup_zeros_mean_1", kMiddle + CSI + "0;0H", 1, 1},
        CursorCase{"cup_clamped_to_the_screen", CSI + "99;200H", 25, 80},
        CursorCase{"cup_huge_numbers_clamped", CSI + "99999999999999999999;99999999999999999999H",
                   25, 80},
        CursorCase{"cup_leading_zeros", CSI + "007;0012H", 7, 12},
        CursorCase{"cuu_default_1", kMiddle + CSI + "A", 9, 40},
        CursorCase{"cuu_zero_as_1", kMiddle + CSI + "0A", 9, 40},
        CursorCase{"cuu_by_n", kMiddle + CSI + "4A", 6, 40},
        CursorCase{"cuu_stops_at_row_1", kMiddle + CSI + "30A", 1, 40},
        CursorCase{"cud_default_1", kMiddle + CSI + "B", 11, 40},
        CursorCase{"cud_stops_at_row_25_without_scrolling", kMiddle + CSI + "99B", 25, 40},
        CursorCase{"cuf_default_1", kMiddle + CSI + "C", 10, 41},
        CursorCase{"cuf_zero_as_1", kMiddle + CSI + "0C", 10, 41},
        CursorCase{"cuf_stops_at_column_80", kMiddle + CSI + "100C", 10, 80},
        CursorCase{"cub_default_1", kMiddle + CSI + "D", 10, 39},
        CursorCase{"cub_stops_at_column_1", kMiddle + CSI + "99999999999D", 10, 1},
        CursorCase{"cursor_moves_take_the_first_parameter", kMiddle + CSI + "3;7A", 7, 40},
        CursorCase{"restore_without_save_is_home", kMiddle + CSI + "u", 1, 1},
        CursorCase{"save_then_restore", kMiddle + CSI + "s" + CSI + "3;3H" + CSI + "u", 10, 40},
        CursorCase{"only_one_saved_position",
                   CSI + "2;2H" + CSI + "s" + kMiddle + CSI + "s" + CSI + "H" + CSI + "u", 10, 40},
        CursorCase{"restore_twice", kMiddle + CSI + "s" + CSI + "H" + CSI + "u" + CSI + "H" +
                                        CSI + "u",
                   10, 40},
        CursorCase{"cr_after_moves", kMiddle + "\r", 10, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// "keep" on row 1 is the witness: six rows of downward movement from the bottom would have pushed
// it off the screen if the moves scrolled as a line feed does.
TEST(ScreenModelCursor, MovingDownFromRow25DoesNotScroll) {
  ScreenModel m = fed("keep" + kRow25 + CSI + "B" + CSI + "5B");
  EXPECT_EQ(row_text(m, 1), "keep");
  EXPECT_EQ(m.cursor_row(), 25);
}

// The two line ends on row 25 scroll twice, yet the saved 4, 6 is a place on the screen and does
// not move with the text. X lands there and leaves the cursor in column 7.
TEST(ScreenModelCursor, SavedPositionSurvivesTextAndScrolling) {
  ScreenModel m = fed(CSI + "4;6H" + CSI + "s" + kRow25 + "one\r\ntwo\r\n" + CSI + "uX");
  EXPECT_EQ(m.cell(4, 6).ch, 'X');
  EXPECT_EQ(m.cursor_row(), 4);
  EXPECT_EQ(m.cursor_col(), 7);
}

// ---------------------------------------------------------------------------------------------
// SGR colours
// ---------------------------------------------------------------------------------------------

struct SgrCase {
  const char* name;
  std::string in;
  // Expected attribute byte: foreground in bits 0 to 2, bright in bit 3, background in bits 4 to
  // 6, blink in bit 7. "5;1;36;41" gives 0x80 + 0x08 + 0x03 + 0x40 = 0xCB.
  uint8_t attr;
};

class Sgr : public testing::TestWithParam<SgrCase> {};

// The pen is checked twice, as the model reports it and as it shows in a drawn cell. X is expected
// at 1, 1, so a case's input must not move the cursor or draw.
TEST_P(Sgr, SetsThePenAndDrawsInIt) {
  const SgrCase& c = GetParam();
  ScreenModel m = fed(c.in + "X");
  EXPECT_EQ(m.stream_attr(), c.attr);
  EXPECT_EQ(m.cell(1, 1), (console::Cell{'X', c.attr}));
  EXPECT_EQ(m.cell(1, 2).attr, 0x07);  // untouched cells keep the default
}

// Leaves the pen at 0x1F, different from the default 0x07 in both halves, so a reset that missed
// the brightness or the background would show.
const std::string kBrightOnBlue = CSI + "1;44m";

// Parameters apply from left to right and an empty one counts as 0, a reset: "31;;1" sets red,
// drops it, then adds bright to the default, giving 0x0F. A colour replaces just its own three
// bits, which is why bright red followed by green is 0x0A. Codes outside the known set change
// nothing, even 22 and 39, which other terminals take as "normal intensity" and "default
// foreground".
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, Sgr,
    testing::Values(
        SgrCase{"default_pen", "", 0x07},
        SgrCase{"bright", CSI + "1m", 0x0F},
        SgrCase{"blink", CSI + "5m", 0x87},
        // ANSI colour numbers are RGB, DOS attributes BGR.
        SgrCase{"fg_black", CSI + "30m", 0x00},
        SgrCase{"fg_red", CSI + "31m", 0x04},
        SgrCase{"fg_green", CSI + "32m", 0x02},
        SgrCase{"fg_yellow", CSI + "33m", 0x06},
        SgrCase{"fg_blue", CSI + "34m", 0x01},
        SgrCase{"fg_magenta", CSI + "35m", 0x05},
        SgrCase{"fg_cyan", CSI + "36m", 0x03},
        SgrCase{"fg_white", CSI + "37m", 0x07},
        SgrCase{"bg_black", CSI + "40m", 0x07},
        SgrCase{"bg_red", CSI + "41m", 0x47},
        SgrCase{"bg_green", CSI + "42m", 0x27},
        SgrCase{"bg_yellow", CSI + "43m", 0x67},
        SgrCase{"bg_blue", CSI + "44m", 0x17},
        SgrCase{"bg_magenta", CSI + "45m", 0x57},
        SgrCase{"bg_cyan", CSI + "46m", 0x37},
        SgrCase{"bg_white", CSI + "47m", 0x77},
        SgrCase{"combined", CSI + "1;33;44m", 0x1E},
        SgrCase{"all_at_once", CSI + "5;1;36;41m", 0xCB},
        SgrCase{"colour_keeps_bright", CSI + "1;31m" + CSI + "32m", 0x0A},
        SgrCase{"colour_keeps_blink_and_background", CSI + "5;44m" + CSI + "31m", 0x94},
        SgrCase{"background_keeps_foreground", CSI + "1;36m" + CSI + "42m", 0x2B},
        SgrCase{"later_colour_wins", CSI + "31;32;34m", 0x01},
        SgrCase{"zero_resets", kBrightOnBlue + CSI + "0m", 0x07},
        SgrCase{"no_parameter_resets", kBrightOnBlue + CSI + "m", 0x07},
        SgrCase{"trailing_empty_parameter_resets", kBrightOnBlue + CSI + "0;m", 0x07},
        SgrCase{"trailing_empty_after_colour_resets", CSI + "31;m", 0x07},
        SgrCase{"leading_empty_parameter_resets_first", kBrightOnBlue + CSI + ";1m", 0x0F},
        SgrCase{"empty_in_the_middle_resets", CSI + "31;;1m", 0x0F},
        SgrCase{"reset_then_colour", kBrightOnBlue + CSI + "0;32m", 0x02},
        SgrCase{"unknown_renditions_ignored", CSI + "1;4;7;8;22;38;39;49;90;107m", 0x0F},
        SgrCase{"huge_rendition_ignored", CSI + "33;99999999999999m", 0x06},
        SgrCase{"private_sgr_swallowed", CSI + "?1m", 0x07}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------
// Erasing
// ---------------------------------------------------------------------------------------------

TEST(ScreenModelErase, ClearScreenUsesTheCurrentColoursAndGoesHome) {
  // Text is put in three places first, so that the clear has something to remove above, at and
  // left of the cursor. Yellow on blue makes the pen 0x16, the attribute the blanks must take.
  ScreenModel m = fed("text\r\nmore" + CSI + "12;30Hhere" + CSI + "33;44m" + CSI + "2J");
  EXPECT_EQ(m.stream_attr(), 0x16);  // clearing keeps the pen
  EXPECT_EQ(m.cursor_row(), 1);
  EXPECT_EQ(m.cursor_col(), 1);
  for (const console::Cell& cell : m.cells()) {
    // ASSERT ends the test at the first wrong cell instead of reporting up to 2000 of them.
    ASSERT_EQ(cell, (console::Cell{' ', 0x16}));
  }
}

// The driver clears only the whole screen; other ED requests leave screen and cursor alone.
TEST(ScreenModelErase, OtherEraseDisplayRequestsAreSwallowed) {
  // "12J" guards against matching on the last digit alone, and "?2J" against overlooking the
  // private marker.
  for (const std::string seq : {"J", "0J", "1J", "3J", "?2J", "12J"}) {
    // The "g" is drawn after the request to show where the cursor was left: "def" fills columns 5
    // to 7, so "g" belongs in column 8 and the cursor ends in column 9.
    ScreenModel m = fed("abc" + CSI + "2;5H" + "def" + CSI + seq + "g");
    EXPECT_EQ(row_text(m, 1), "abc") << seq;
    EXPECT_EQ(row_text(m, 2), "    defg") << seq;
    EXPECT_EQ(m.cursor_col(), 9) << seq;
  }
}

// Erasing a line is not the driver's: every form of it leaves the line, pen and cursor alone.
TEST(ScreenModelErase, EraseLineIsSwallowed) {
  for (const std::string seq : {"K", "0K", "1K", "2K"}) {
    // Both rows are filled to the edge, so an erase in either direction from column 11, or one
    // that spilled onto row 2, would leave a gap. The pen turns red-backed only after the text is
    // drawn.
    ScreenModel m = fed(std::string(80, '=') + std::string(80, '-') + CSI + "1;11H" + CSI + "41m" +
                        CSI + seq);
    EXPECT_EQ(row_text(m, 1), std::string(80, '=')) << seq;
    // An erase done in the current pen would leave cells of 0x47 here, which the text comparison
    // alone could not tell from a change of colour.
    for (int c = 1; c <= kCols; ++c) ASSERT_EQ(m.cell(1, c).attr, 0x07) << seq << " column " << c;
    EXPECT_EQ(row_text(m, 2), std::string(80, '-')) << seq;
    EXPECT_EQ(m.cursor_row(), 1) << seq;
    EXPECT_EQ(m.cursor_col(), 11) << seq;
    EXPECT_EQ(m.stream_attr(), 0x47) << seq;
  }
}

// ---------------------------------------------------------------------------------------------
// Sequences that are not the driver's, and stray ESCs
// ---------------------------------------------------------------------------------------------

struct SwallowCase {
  const char* name;
  std::string between;  // fed between "A" and "B"
  // One byte per cell and no trailing blanks, because its length also gives the expected cursor
  // column.
  std::string row1;     // expected first row
};

class Swallow : public testing::TestWithParam<SwallowCase> {};

// The "B" proves that text is drawn again straight after the sequence, in the unchanged pen and at
// the expected column. "esc_then_cr" ends as "B" alone, because the carriage return takes effect
// and B overwrites A.
TEST_P(Swallow, ChangesNothingElse) {
  const SwallowCase& c = GetParam();
  ScreenModel m = fed("A" + c.between + "B");
  EXPECT_EQ(row_text(m, 1), c.row1);
  EXPECT_EQ(row_text(m, 2), "");
  EXPECT_EQ(m.cursor_row(), 1);
  EXPECT_EQ(m.cursor_col(), static_cast<int>(c.row1.size()) + 1);
  EXPECT_EQ(m.stream_attr(), 0x07);
  EXPECT_FALSE(m.in_sequence());
}

// Answers an unfinished sequence: it ends in a semicolon, so the caller adds the final byte, and
// the list then closes with an empty parameter.
std::string many_params(int n) {
  std::string s = CSI;
  // 12345 is not a known rendition, so even with "m" as the final byte these numbers leave the
  // colours alone.
  for (int i = 0; i < n; ++i) s += "12345;";
  return s;
}

// Some literals are split so that a hex escape ends where it should: "\x07" joined to "5" would
// read as the one byte 0x75, and "\xDB" joined to "B" would not fit in a byte. In
// "esc_before_cursor_move" the ESC is dropped and "(" drawn in column 2; the move then skips
// column 3, so B lands in column 4.
INSTANTIATE_TEST_SUITE_P(
    ScreenModel, Swallow,
    testing::Values(
        SwallowCase{"show_cursor", CSI + "?25h", "AB"},
        SwallowCase{"no_autowrap", CSI + "?7l", "AB"},
        SwallowCase{"scroll_region", CSI + "5;20r", "AB"},
        SwallowCase{"device_status", CSI + "6n", "AB"},
        SwallowCase{"mode_set", CSI + "=3h", "AB"},
        SwallowCase{"cursor_style_intermediate", CSI + "2 q", "AB"},
        SwallowCase{"device_attributes", CSI + ">c", "AB"},
        SwallowCase{"insert_chars", CSI + "4@", "AB"},
        SwallowCase{"horizontal_vertical_position", CSI + "7;3f", "AB"},
        SwallowCase{"horizontal_vertical_position_home", CSI + "f", "AB"},
        SwallowCase{"final_tilde", CSI + "5~", "AB"},
        SwallowCase{"private_cursor_move", CSI + "?5C", "AB"},
        SwallowCase{"private_home", CSI + "?H", "AB"},
        SwallowCase{"colon_subparameters", CSI + "38:5:1x", "AB"},
        SwallowCase{"over_long_parameter_list", many_params(500) + "x", "AB"},
        SwallowCase{"over_long_sgr", many_params(40) + "m", "AB"},
        SwallowCase{"huge_number", CSI + std::string(300, '9') + "Z", "AB"},
        // Bytes that are neither parameters nor final bytes are part of the sequence.
        SwallowCase{"controls_inside_a_sequence", CSI + "\r\n\x07" + "5" + "\x01" + "y", "AB"},
        SwallowCase{"high_bytes_inside_a_sequence", CSI + "\xB0\xDB" + "y", "AB"},
        // ESC not followed by '[' is dropped; the next byte counts as ordinary text.
        SwallowCase{"esc_then_letter", ESC + "X", "AXB"},
        SwallowCase{"esc_then_cr", ESC + "\r", "B"},
        SwallowCase{"esc_then_graphic", ESC + "\xDB", "A\xDB" + std::string("B")},
        SwallowCase{"esc_esc_then_sequence", ESC + CSI + "6n", "AB"},
        SwallowCase{"esc_before_cursor_move", ESC + "(" + CSI + "C", "A( B"}),
    [](const auto& p) { return std::string(p.param.name); });

// A lone ESC at the end of a write already counts as being inside a sequence. The state must
// outlast each call to feed, and the 12 read in one call must still be there when "H" arrives in
// another.
TEST(ScreenModelSequences, StraySequenceStartsAreSequencesUntilTheFinalByte) {
  ScreenModel m;
  m.feed(ESC);
  EXPECT_TRUE(m.in_sequence());
  m.feed("[");
  EXPECT_TRUE(m.in_sequence());
  m.feed("12;");
  EXPECT_TRUE(m.in_sequence());
  m.feed("H");
  EXPECT_FALSE(m.in_sequence());
  EXPECT_EQ(m.cursor_row(), 12);
}

// substr(2) cuts the leading ESC and "[" from the helper's text, so its numbers carry on the list
// already begun.
TEST(ScreenModelSequences, ParametersPastTheLastSlotAreForgotten) {
  // The first parameters still count however long the list is.
  ScreenModel m = fed(CSI + "4;9;" + many_params(100).substr(2) + "H");
  EXPECT_EQ(m.cursor_row(), 4);
  EXPECT_EQ(m.cursor_col(), 9);
  // The list ends in an empty parameter, which would reset the pen if it were kept. Bright blue,
  // 0x09, survives because that parameter lies beyond the slots.
  ScreenModel colours = fed(CSI + "1;34;" + many_params(100).substr(2) + "mX");
  EXPECT_EQ(colours.cell(1, 1).attr, 0x09);
}

// ---------------------------------------------------------------------------------------------
// Resuming across writes
// ---------------------------------------------------------------------------------------------

// A stream that touches every path of the interpreter.
std::string mixed_stream() {
  std::string s = CSI + "2J" + CSI + "1;33;44mTitle line\r\n" + CSI + "0m";
  // 85 glyphs fill row 2 and run five cells into row 3, so the line end leaves the cursor at the
  // start of row 4, the position saved next.
  s += std::string(85, '\xDB') + "\r\n";
  // From column 70 there is room for eleven characters, so the text breaks after "wrapping pa" and
  // goes on in row 21. The restore returns to row 4, where "!" is drawn in column 6.
  s += CSI + "s" + CSI + "20;70H" + CSI + "31mwrapping past the edge" + CSI + "u" + CSI + "5C!";
  s += ESC + "Q" + CSI + "?25l" + CSI + ";1m" + CSI + "3A" + "up" + CSI + "K";
  // Z in the last cell wraps at once and scrolls, and the reset comes after it, so Z stays bright.
  s += CSI + "25;1H" + "scroll\r\n" + "again\n" + CSI + "25;80H" + "Z" + CSI + "m";
  // The four control codes, tab among them, are drawn as glyphs and take one cell each. 99;99 is
  // limited to 25, 80, so "e" causes the last scroll and "nd" starts the new bottom row.
  s += std::string("\x01\x02\x09\x7F", 4) + CSI + "99;99H" + "end";
  return s;
}

// Compares glyphs, attributes, cursor and pen, since two screens can look alike while the next
// byte would be drawn differently. `what` names the split in the failure message.
void expect_same(const ScreenModel& a, const ScreenModel& b, const std::string& what) {
  EXPECT_EQ(a.dump_text(), b.dump_text()) << what;
  EXPECT_EQ(a.dump_attrs(), b.dump_attrs()) << what;
  EXPECT_EQ(a.cursor_row(), b.cursor_row()) << what;
  EXPECT_EQ(a.cursor_col(), b.cursor_col()) << what;
  EXPECT_EQ(a.stream_attr(), b.stream_attr()) << what;
}

TEST(ScreenModelResume, SplitAnywhereGivesTheSameScreen) {
  const std::string s = mixed_stream();
  ScreenModel whole = fed(s);

  ScreenModel bytewise;
  // Plain char may be signed; the cast passes 0xDB as the byte 219, not as a negative number.
  for (char c : s) bytewise.feed(static_cast<uint8_t>(c));
  expect_same(whole, bytewise, "byte by byte");

  // The cuts include both ends, so an empty write before or after the whole stream is covered too,
  // as are cuts between ESC and "[" and in the middle of a number.
  for (size_t cut = 0; cut <= s.size(); ++cut) {
    ScreenModel split;
    split.feed(std::string_view(s).substr(0, cut));
    split.feed(std::string_view(s).substr(cut));
    expect_same(whole, split, "cut at " + std::to_string(cut));
    // Stops after the first bad cut; one fault would otherwise be reported again for hundreds of
    // others.
    if (testing::Test::HasFailure()) break;
  }
}

// The split test only shows that the ways of feeding agree with each other; these fixed rows show
// that the shared result is right. Text first drawn on row 20 is expected on row 16, four scrolls
// higher.
TEST(ScreenModelResume, MixedStreamGoldenRows) {
  ScreenModel m = fed(mixed_stream());
  // Four scrolls (two line feeds on row 25, then a glyph in its column 80 twice) moved the
  // title and the art off the top.
  const std::vector<std::pair<int, std::string>> rows = {
      {1, ""},
      {15, ""},
      {16, std::string(69, ' ') + "wrapping pa"},
      {17, "st the edge"},
      {18, ""},
      {21, "scroll"},
      {22, "again"},
      {23, std::string(79, ' ') + "Z"},
      {24, std::string("\x01\x02\x09\x7F", 4) + std::string(75, ' ') + "e"},
      {25, "nd"},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(row_text(m, row), text) << screen_text(m);
  EXPECT_EQ(m.cell(16, 70).attr, 0x04);
  EXPECT_EQ(m.cell(17, 11).attr, 0x04);
  // Z was drawn under ";1m", which resets the red pen and adds bright; the "e" checked next
  // follows the later reset and has the default colours.
  EXPECT_EQ(m.cell(23, 80).attr, 0x0F);
  EXPECT_EQ(m.cell(24, 80).attr, 0x07);
  EXPECT_EQ(m.cursor_row(), 25);
  EXPECT_EQ(m.cursor_col(), 3);
}

}  // namespace
