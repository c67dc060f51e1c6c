// UTF-8 to code page 437, and articles cut into pages of 22 rows.
#include <gtest/gtest.h>

#include "fixture.h"
#include "issue/compiler/screen_check.h"
#include "issue/compiler/text.h"

namespace {

// The second field holds raw code page bytes, one for each character shown, so it can be shorter
// than the UTF-8 beside it: "é" is two bytes there and the single byte 0x82 here.
struct Conversion {
  std::string utf8;
  std::string cp437;
};

class Utf8ToCp437 : public testing::TestWithParam<Conversion> {};

// Both the bytes and the silence matter: a character that was dropped with an error would fail the
// second check too.
TEST_P(Utf8ToCp437, Converts) {
  content::Diagnostics diags;
  EXPECT_EQ(content::utf8_to_cp437(GetParam().utf8, "f", 1, diags), GetParam().cp437);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
}

// The literal after \x80 is split because a hex escape takes every hex digit that follows, and the
// "a" would become part of it. The ☺♥⌂ row covers glyphs whose codes lie in the control range or
// at 0x7F.
INSTANTIATE_TEST_SUITE_P(
    Text, Utf8ToCp437,
    testing::Values(Conversion{"plain ASCII ~!@#", "plain ASCII ~!@#"},
                    Conversion{"Café Müller", "Caf\x82 M\x81ller"},
                    Conversion{"Ça, Ñ, ß, µ", "\x80" "a, \xA5, \xE1, \xE6"},
                    Conversion{"±≥≤÷≈√²", "\xF1\xF2\xF3\xF6\xF7\xFB\xFD"},
                    Conversion{"─│┌┐└┘├┤┬┴┼", "\xC4\xB3\xDA\xBF\xC0\xD9\xC3\xB4\xC2\xC1\xC5"},
                    Conversion{"☺♥⌂", "\x01\x03\x7F"},
                    Conversion{"", ""}));

// Columns count characters, not bytes: the tab is the fourth character but the sixth byte, as €
// takes three. Both bad characters are left out and conversion goes on, giving "abc" and two
// errors from one call.
TEST(Utf8ToCp437, ReportsWhatCannotBeShownByColumn) {
  content::Diagnostics diags;
  EXPECT_EQ(content::utf8_to_cp437("a€b\tc", "f", 7, diags), "abc");
  ASSERT_EQ(diags.items.size(), 2u) << fixture::listing(diags);
  EXPECT_TRUE(fixture::has_error(diags, "f", 7, "column 2: '€' (U+20AC) has no code page 437 form"));
  EXPECT_TRUE(fixture::has_error(diags, "f", 7, "column 4: control character U+0009"));
}

// Lines in, pages out: how many pages, and how many lines each holds.
struct Cut {
  int lines;
  // One entry a page, so its size is also the expected number of pages.
  std::vector<int> page_lines;
};

class PageCutting : public testing::TestWithParam<Cut> {};

// Full multiples guard the boundary: 44 lines give two pages, with no empty third one.
TEST_P(PageCutting, CutsAfterEvery22Lines) {
  content::Diagnostics diags;
  content::ArticleText a = content::cut_article("f", fixture::article_lines(GetParam().lines), diags);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
  std::vector<int> got;
  for (const auto& p : a.pages) {
    EXPECT_TRUE(p.starts_with("\x1B[2J"));
    got.push_back(content::page_line_count(p));
  }
  EXPECT_EQ(got, GetParam().page_lines);
  EXPECT_EQ(a.line_count, GetParam().lines);
  // The page checker must accept what the cutter made, so the two have to agree on the limits.
  content::check_article_pages("f", a.pages, diags);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
}

INSTANTIATE_TEST_SUITE_P(Text, PageCutting,
                         testing::Values(Cut{1, {1}}, Cut{21, {21}}, Cut{22, {22}}, Cut{23, {22, 1}},
                                         Cut{44, {22, 22}}, Cut{45, {22, 22, 1}},
                                         Cut{66, {22, 22, 22}}));

// Lines of these widths in, lines a page out: a line of 80 or 81 characters takes two rows.
struct RowCut {
  // Also the test's name through the generator below, so it must be unique and use only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::pair<int, int>> runs;  // (count, width): `count` lines of `width` characters
  // Counts lines, not rows: a full page with one 81-character line has 21 lines on its 22 rows.
  std::vector<int> page_lines;
};

void PrintTo(const RowCut& c, std::ostream* os) { *os << c.name; }

class RowCutting : public testing::TestWithParam<RowCut> {};

std::string lines_of(const std::vector<std::pair<int, int>>& runs) {
  std::string out;
  for (auto [count, width] : runs)
    for (int i = 0; i < count; ++i) out += fixture::line_of_width(width) + "\n";
  return out;
}

// A line is never split between pages. After 21 single rows, an 81-character line would need rows
// 22 and 23, so it opens the next page, giving {21, 4}. At 160 characters a line takes three rows,
// leaving room for 19 short ones: 20 lines, then 11.
TEST_P(RowCutting, APageHolds22Rows) {
  content::Diagnostics diags;
  content::ArticleText a = content::cut_article("f", lines_of(GetParam().runs), diags);
  std::vector<int> got;
  for (const auto& p : a.pages) got.push_back(content::page_line_count(p));
  EXPECT_EQ(got, GetParam().page_lines);
  content::check_article_pages("f", a.pages, diags);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
}

INSTANTIATE_TEST_SUITE_P(
    Text, RowCutting,
    testing::Values(RowCut{"line_of_79_takes_one_row", {{5, 10}, {1, 79}, {20, 10}}, {22, 4}},
                    RowCut{"line_of_81_takes_two", {{5, 10}, {1, 81}, {20, 10}}, {21, 5}},
                    RowCut{"line_of_80_takes_two", {{5, 10}, {1, 80}, {20, 10}}, {21, 5}},
                    RowCut{"long_line_that_would_be_22nd", {{21, 10}, {1, 81}, {3, 10}}, {21, 4}},
                    RowCut{"long_line_22nd_on_a_later_page", {{22, 10}, {21, 10}, {1, 80}, {1, 10}}, {22, 21, 2}},
                    RowCut{"long_line_first", {{1, 81}, {30, 10}}, {21, 10}},
                    RowCut{"line_of_160_takes_three", {{1, 160}, {30, 10}}, {20, 11}}),
    [](const testing::TestParamInfo<RowCut>& p) { return std::string(p.param.name); });

// Every page as the program shows it, with the line end it adds and the prompt's own: nothing
// scrolls, so the page's first line is still on the top row.
TEST(RowCutting, NoPageScrollsItsFirstLineAway) {
  content::Diagnostics diags;
  std::string text;
  for (int i = 0; i < 62; ++i) {  // each line starts with a letter of its own
    int width = i == 3 ? 81 : i == 21 ? 80 : 20;
    text += std::string(1, static_cast<char>('A' + i % 26)) + fixture::line_of_width(width - 1) + "\n";
  }
  content::ArticleText a = content::cut_article("f", text, diags);
  ASSERT_EQ(a.pages.size(), 3u);
  for (const std::string& page : a.pages) {
    // A full page leaves the cursor on row 23, and the two added line feeds bring it to row 25,
    // the last one. One row more on the page would scroll.
    content::ModelRun run = content::run_on_model(page + "\n\n");
    EXPECT_FALSE(run.scrolled);
    // The clear-screen sequence is four bytes long, so index 4 is the first character of the text.
    EXPECT_EQ(run.model.cell(1, 1).ch, static_cast<uint8_t>(page[4]));
  }
}

TEST(PageCutting, PagesHoldTheLinesInOrderWithTheirLineEnds) {
  content::Diagnostics diags;
  std::string text = fixture::article_lines(23);
  content::ArticleText a = content::cut_article("f", text, diags);
  ASSERT_EQ(a.pages.size(), 2u);
  // Without their clear-screen prefixes the pages join up to the input, so no line end is lost or
  // doubled at the cut.
  EXPECT_EQ(a.pages[0].substr(4) + a.pages[1].substr(4), text);
  EXPECT_EQ(a.pages[1], "\x1B[2JLine 23 of a short article.\n");
}

// The unended line still counts as a line, though no line feed is added to it.
TEST(PageCutting, ALastLineWithoutLineEndStaysWithout) {
  content::Diagnostics diags;
  content::ArticleText a = content::cut_article("f", "one\ntwo", diags);
  ASSERT_EQ(a.pages.size(), 1u);
  EXPECT_EQ(a.pages[0], "\x1B[2Jone\ntwo");
  EXPECT_EQ(content::page_line_count(a.pages[0]), 2);
}

// Blank lines at both ends and the double space must survive; nothing is trimmed.
TEST(PageCutting, ThePlaceholdersKeepTheirExactBytes) {
  content::Diagnostics diags;
  const std::string no_review = "\n\nThere is no review here.  Perhaps you would like to write one?\n\n";
  EXPECT_EQ(content::cut_article("f", no_review, diags).pages,
            std::vector<std::string>{"\x1B[2J" + no_review});
  EXPECT_FALSE(diags.has_errors());
}

TEST(LineWidths, CountCharactersNotBytes) {
  content::Diagnostics diags;
  // 79 characters, two of them taking two bytes in UTF-8.
  std::string line = "éé" + std::string(77, 'x');
  // The line has 81 bytes but 79 characters, so counting bytes would give a widest line of 81.
  content::ArticleText a = content::cut_article("f", line + "\n", diags);
  EXPECT_EQ(a.widest, 79);
  content::check_line_widths("f", a, 0, diags);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
}

}  // namespace
