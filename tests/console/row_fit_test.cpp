// The 80x25 screen on a terminal of 24 rows: which row is left out, and what the terminal shows
// as the screen changes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/row_fit.h"
#include "console/screen_model.h"
#include "console/terminal.h"
#include "support/mini_xterm.h"

namespace {

using console::kRows;
using console::ScreenModel;
using console::TerminalOutput;
using console::TerminalSize;
using Palette = console::render::Palette;
namespace fit = console::fit;

// A screen from a picture of its rows: "text" rows hold letters, "art" a box line, "blue" blue
// blanks, "" nothing; the cursor goes to `cursor_row`, column 1.
ScreenModel screen(const std::vector<std::string>& rows, int cursor_row) {
  ScreenModel m;
  m.feed("\x1B[2J");
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string at = "\x1B[" + std::to_string(i + 1) + ";1H";
    if (rows[i] == "art") {
      m.feed(at + std::string(60, '\xC4'));
    } else if (rows[i] == "blue") {
      m.feed(at + "\x1B[44m" + std::string(79, ' ') + "\x1B[0m");
    } else if (!rows[i].empty()) {
      m.feed(at + rows[i]);
    }
  }
  m.feed("\x1B[" + std::to_string(cursor_row) + ";1H");
  return m;
}

// 25 rows of text ("line 1 of the article"...) with the rows named in `other` replaced.
std::vector<std::string> text_rows(std::vector<std::pair<int, std::string>> other) {
  std::vector<std::string> rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back("line " + std::to_string(r) + " of the article");
  for (auto& [row, what] : other) rows[static_cast<size_t>(row - 1)] = what;
  return rows;
}

struct FitCase {
  const char* name;
  std::vector<std::string> rows;
  int cursor_row;
  int left_out;
};

const std::vector<FitCase> kFits = {
    {"blank_at_the_bottom", text_rows({{25, ""}}), 24, 25},
    {"blank_in_the_middle", text_rows({{12, ""}}), 25, 12},
    {"lowest_of_several", text_rows({{3, ""}, {12, ""}, {20, ""}}), 1, 20},
    {"not_the_one_under_the_cursor", text_rows({{24, ""}, {25, ""}}), 25, 24},
    {"under_the_cursor_the_next_lowest", text_rows({{10, ""}, {25, ""}}), 25, 10},
    {"the_only_blank_row_even_under_the_cursor", text_rows({{25, ""}}), 25, 25},
    {"a_page_of_the_article", text_rows({{23, ""}, {24, ""}, {25, "<D>Pgdown"}}), 25, 24},
    {"a_menu", text_rows({{21, ""}, {22, ""}, {23, ""}, {24, ""}, {25, ""}}), 21, 25},
    {"everything_blank", {}, 1, 25},
    {"none_blank_a_line_of_art_goes", text_rows({{7, "art"}}), 25, 7},
    {"none_blank_the_lowest_line_of_art", text_rows({{7, "art"}, {15, "art"}}), 25, 15},
    {"none_blank_fewest_letters", text_rows({{4, "ab"}, {9, "abc"}}), 25, 4},
    {"coloured_blanks_before_letters", text_rows({{6, "blue"}}), 25, 6},
    {"blank_before_coloured_blanks", text_rows({{6, "blue"}, {3, ""}}), 25, 3},
};

class RowToLeaveOut : public ::testing::TestWithParam<FitCase> {};

TEST_P(RowToLeaveOut, OfAFrame) {
  const FitCase& c = GetParam();
  ScreenModel m = screen(c.rows, c.cursor_row);
  EXPECT_EQ(fit::row_to_leave_out(m.cells(), m.cursor_row()), c.left_out);
}

INSTANTIATE_TEST_SUITE_P(Table, RowToLeaveOut, ::testing::ValuesIn(kFits),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RowFit, RowsCloseUpOverTheRowLeftOut) {
  ScreenModel m;
  for (int r = 1; r <= kRows; ++r) m.feed("\x1B[" + std::to_string(r) + ";1H" + std::string(1, char('A' + r - 1)));
  const console::Grid g = fit::without_row(m.cells(), 10);
  for (int r = 1; r < kRows; ++r)
    EXPECT_EQ(g[static_cast<size_t>((r - 1) * console::kCols)].ch, 'A' + (r < 10 ? r : r + 1) - 1) << r;
  EXPECT_EQ(fit::shown_row(9, 10), 9);
  EXPECT_EQ(fit::shown_row(10, 10), 10);  // the cursor on the row left out: the next row's place
  EXPECT_EQ(fit::shown_row(11, 10), 10);
  EXPECT_EQ(fit::shown_row(25, 10), 24);
  EXPECT_EQ(fit::shown_row(25, 25), 24);
}

struct Rig24 {
  explicit Rig24(TerminalSize s = {80, 24})
      : size(s), out([this](std::string_view b) { writes.emplace_back(b); }, [this] { return size; },
                     Palette::ansi16),
        term(s.cols, s.rows) {}
  // Presents `m` and feeds what was written to the terminal; the bytes of that frame.
  std::string present(const ScreenModel& m) {
    size_t before = writes.size();
    out.present(m);
    if (writes.size() == before) return {};
    term.feed(writes.back());
    return writes.back();
  }
  TerminalSize size;
  std::vector<std::string> writes;
  TerminalOutput out;
  support::MiniXterm term;
};

TEST(Terminal24, ShowsTheScreenLessTheRowLeftOut) {
  for (TerminalSize size : {TerminalSize{80, 24}, TerminalSize{100, 24}}) {
    Rig24 rig(size);
    ScreenModel m = screen(text_rows({{12, ""}}), 25);
    rig.present(m);
    EXPECT_FALSE(rig.out.too_small());
    EXPECT_EQ(rig.out.left_out(), 12);
    const int left = (size.cols - 80) / 2;
    EXPECT_EQ(support::differences(rig.term, m, {0, left, 12}), "");
    EXPECT_EQ(rig.term.row(), 24);
    EXPECT_EQ(rig.term.col(), left + 1);
  }
}

// Only the cursor moves, onto the row left out: nothing shifts, only the cursor is sent.
TEST(Terminal24, TheChoiceStaysWhileTheScreenDoesNot) {
  Rig24 rig;
  ScreenModel m = screen(text_rows({{12, ""}, {20, ""}}), 1);
  rig.present(m);
  ASSERT_EQ(rig.out.left_out(), 20);
  m.feed("\x1B[20;5H");
  EXPECT_EQ(rig.present(m), "\x1B[20;5H");
  EXPECT_EQ(rig.out.left_out(), 20);
}

// The row left out stays blank and a lower one turns blank: keeping it sends one row, moving
// would shift every row between.
TEST(Terminal24, KeepsTheRowWhenThatSendsLess) {
  Rig24 rig;
  ScreenModel m = screen(text_rows({{10, ""}}), 1);
  rig.present(m);
  ASSERT_EQ(rig.out.left_out(), 10);
  m.feed("\x1B[25;1H\x1B[0m" + std::string(30, ' ') + "\x1B[1;1H");
  const std::string bytes = rig.present(m);
  EXPECT_EQ(rig.out.left_out(), 10);
  EXPECT_EQ(bytes, "\x1B[?25l\x1B[24H\x1B[K\x1B[H\x1B[?25h");
  EXPECT_EQ(support::differences(rig.term, m, {0, 0, 10}), "");
}

// The row left out gets text: the rows close up over another blank row, and only the rows that
// now show something else are sent.
TEST(Terminal24, MovesTheRowWhenItFillsAndRedrawsOnlyWhatShifted) {
  Rig24 rig;
  ScreenModel m = screen(text_rows({{18, ""}, {25, ""}}), 1);
  rig.present(m);
  ASSERT_EQ(rig.out.left_out(), 25);
  m.feed("\x1B[25;1Hnew text on the last row\x1B[1;1H");
  const std::string bytes = rig.present(m);
  EXPECT_EQ(rig.out.left_out(), 18);
  EXPECT_EQ(support::differences(rig.term, m, {0, 0, 18}), "");
  // Row 18 shows row 19 now; the rows that moved up below it differ from the rows they replace
  // only in their numbers: those digits and the new last row are all that is sent.
  EXPECT_EQ(bytes,
            "\x1B[?25l\x1B[18Hline 19 of the article\r\n\x1B[5C20\x1B[B\b1\x1B[B\b2\x1B[B\b3\x1B[B\b4"
            "\r\nnew text on the last row\x1B[H\x1B[?25h");
}

TEST(Terminal24, TooSmallBelow24RowsAnd80Columns) {
  for (TerminalSize size : {TerminalSize{80, 23}, TerminalSize{79, 24}}) {
    Rig24 rig(size);
    rig.present(screen(text_rows({}), 1));
    EXPECT_TRUE(rig.out.too_small()) << size.cols << "x" << size.rows;
    ASSERT_EQ(rig.writes.size(), 1u);
    EXPECT_NE(rig.writes[0].find(console::size_notice(size)), std::string::npos);
  }
}

// Growing from 24 rows to 25 redraws the whole screen with every row.
TEST(Terminal24, GrowingTo25RowsShowsEveryRow) {
  Rig24 rig;
  ScreenModel m = screen(text_rows({{12, ""}}), 25);
  rig.present(m);
  rig.size = {80, 25};
  rig.out.resized();
  support::MiniXterm t(80, 25);
  rig.out.present(m);
  t.feed(rig.writes.back());
  EXPECT_EQ(rig.out.left_out(), 0);
  EXPECT_EQ(support::differences(t, m), "");
}

}  // namespace
