// Every check of the content compiler, each shown failing on a small bad issue with the file and
// line it names.
#include <gtest/gtest.h>

#include <functional>

#include "fixture.h"
#include "issue/compiler/menus.h"
#include "issue/compiler/screen_check.h"
#include "issue/compiler/text.h"

namespace {

using fixture::has_error;
using fixture::Issue;
using fixture::listing;

// The untouched fixture must build with neither errors nor warnings, because every row of the
// table below spoils one thing in it. If the fixture itself went wrong, an error seen there could
// no longer be put down to the spoiling.
TEST(ContentChecks, TheFixtureIsAValidIssue) {
  auto r = Issue().build();
  EXPECT_FALSE(r.diags.has_errors()) << listing(r.diags);
  // Warnings are counted apart because has_errors does not stand for them, and AllowMissing below
  // expects an exact number of warnings on top of this zero.
  EXPECT_EQ(r.diags.count(content::Level::warning), 0) << listing(r.diags);
}

// One row of the table: how to spoil a fresh fixture, then the file, line and message of the error
// the build must report for it.
struct BadIssue {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Changes the issue in place before it is built, through its files, its catalogue text or one
  // replaced catalogue line.
  std::function<void(Issue&)> spoil;
  // The place the error names, usually a path within the issue; a fault of a whole menu carries
  // the menu instead, as in "menu stories".
  std::string where;
  // The line the error names; a catalogue line is given by how it starts.
  std::function<int(const Issue&)> line;
  // Just a piece of the expected text, enough to tell this check from the others. Columns quoted
  // in it count characters of the source line, tags included: in "{c 7/1}Curly “" the tag takes
  // columns 1 to 7, so the quote stands at 14.
  std::string message;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BadIssue;
// without it a failing row would be printed as raw bytes.
void PrintTo(const BadIssue& c, std::ostream* os) { *os << c.name; }

int at(int n, const Issue&) { return n; }
std::function<int(const Issue&)> line(int n) { return [n](const Issue& i) { return at(n, i); }; }
// The search is put off until the test calls it with the spoiled issue, since a line such as "item
// I" exists only after the spoiling. The text is captured by value because the returned function
// outlives this call. Where two lines start alike, as with the duplicate "item B", the row gives a
// fixed number instead.
std::function<int(const Issue&)> catalogue_line(std::string start) {
  return [start](const Issue& i) { return i.line_of(start); };
}

// Empty, but needed: a parameterized suite is tied to one parameter type, so the rows run on raw
// bytes have a suite of their own.
class BadIssues : public testing::TestWithParam<BadIssue> {};

TEST_P(BadIssues, FailWithFileAndLine) {
  const BadIssue& c = GetParam();
  // Each row gets its own issue, so no spoiling carries over to the next.
  Issue issue;
  // Must come before both the build and c.line(issue), which looks the line up in the catalogue as
  // spoiled.
  c.spoil(issue);
  auto r = issue.build();
  // Place, line and message are asked for together. Other errors are not ruled out, so a row may
  // set off more than one check; the listing shows them all when the expected one is absent.
  EXPECT_TRUE(has_error(r.diags, c.where, c.line(issue), c.message))
      << "expected " << c.where << ":" << c.line(issue) << ": ..." << c.message << "...\ngot:\n"
      << listing(r.diags);
}

// Most rows sit just past a limit. 45 article lines at 22 rows a page give 22 + 22 + 1, three
// pages against the two promised; a title of 33 meets a box of 32; "abcdef" from column 75 puts
// its f in column 80 of row 25. A backslash ending a picture line keeps the line end from being
// sent, which is how a picture can stop on row 25 without scrolling.
INSTANTIATE_TEST_SUITE_P(
    Checks, BadIssues,
    testing::Values(
        BadIssue{"picture_without_words",
                 [](Issue& i) { i.files["pictures/ad.pic"] = "{cls}{@25,1}Call us!\\\n"; },
                 "pictures/ad.pic", line(1), "no words for a listener"},
        BadIssue{"page_count_differs",
                 [](Issue& i) { i.files["articles/a.txt"] = fixture::article_lines(45); },
                 "catalogue.txt", catalogue_line("item A"), "has 3 pages; the catalogue promises 2"},
        BadIssue{"article_shorter_than_its_pages",
                 [](Issue& i) { i.replace_line("item B", "item B | article | T | articles/b.txt | 3 pages | line-81"); },
                 "catalogue.txt", catalogue_line("item B"), "promises 3"},
        BadIssue{"line_of_80_where_none_is_allowed",
                 [](Issue& i) { i.files["articles/b.txt"] += "ok\n" + fixture::line_of_width(80) + "\n"; },
                 "articles/b.txt", line(4), "line of 80 characters"},
        BadIssue{"second_line_of_81",
                 [](Issue& i) { i.files["articles/b.txt"] += fixture::line_of_width(81) + "\n"; },
                 "articles/b.txt", line(3), "line of 81 characters"},
        BadIssue{"line_of_82",
                 [](Issue& i) { i.files["articles/a.txt"] += fixture::line_of_width(82) + "\n"; },
                 "articles/a.txt", line(32), "line of 82 characters"},
        BadIssue{"marked_long_line_missing",
                 [](Issue& i) { i.files["articles/a.txt"] = fixture::article_lines(30); },
                 "articles/a.txt", line(0), "holds the issue's line of 80 characters, and it has none"},
        BadIssue{"long_line_marked_twice",
                 [](Issue& i) { i.replace_line("item B", "item B | article | T | articles/b.txt | 1 page | line-80"); },
                 "catalogue.txt", line(0), "exactly one article must be marked line-80 (found 2)"},
        BadIssue{"control_glyph_in_a_picture",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{cls}\nA face ☺ here.\n"; },
                 "pictures/plain.pic", line(2), "control byte 1"},
        BadIssue{"raw_control_character_in_a_picture",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{cls}\nA bell \a here.\n"; },
                 "pictures/plain.pic", line(2), "column 8: control character U+0007"},
        BadIssue{"character_without_cp437_form_in_an_article",
                 [](Issue& i) { i.files["articles/b.txt"] = "Short.\n" + fixture::line_of_width(81) + "\nIt cost 5 €.\n"; },
                 "articles/b.txt", line(3), "column 11: '€' (U+20AC) has no code page 437 form"},
        BadIssue{"character_without_cp437_form_in_a_picture",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{cls}\n{c 7/1}Curly “quotes”\n"; },
                 "pictures/plain.pic", line(2), "column 14: '“'"},
        BadIssue{"broken_utf8",
                 [](Issue& i) { i.files["articles/b.txt"] = "Bad \xC3 byte.\n" + fixture::line_of_width(81) + "\n"; },
                 "articles/b.txt", line(1), "column 5: not valid UTF-8"},
        BadIssue{"escape_in_a_savable_article",
                 [](Issue& i) { i.files["articles/b.txt"] = "Short.\n" + fixture::line_of_width(81) + "\n\x1B[1mLoud\n"; },
                 "articles/b.txt", line(3), "control character U+001B"},
        BadIssue{"tab_in_a_savable_article",
                 [](Issue& i) { i.files["articles/b.txt"] = "Short.\n\tIndented\n" + fixture::line_of_width(81) + "\n"; },
                 "articles/b.txt", line(2), "column 1: control character U+0009"},
        BadIssue{"picture_drawing_before_its_clear",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{c 7/1}Drawn first.\n{cls}\n"; },
                 "pictures/plain.pic", line(1), "draws before it clears the screen"},
        BadIssue{"item_key_i",
                 [](Issue& i) { i.replace_line("item C", "item I | screen | Ad | pictures/ad.pic | row-25"); },
                 "catalogue.txt", catalogue_line("item I"), "item key I is kept by every menu"},
        BadIssue{"item_key_q",
                 [](Issue& i) { i.replace_line("item C", "item Q | screen | Ad | pictures/ad.pic | row-25"); },
                 "catalogue.txt", catalogue_line("item Q"), "item key Q is kept"},
        BadIssue{"item_key_r",
                 [](Issue& i) { i.replace_line("item C", "item R | screen | Ad | pictures/ad.pic | row-25"); },
                 "catalogue.txt", catalogue_line("item R"), "item key R is kept"},
        BadIssue{"duplicate_item_key",
                 [](Issue& i) { i.replace_line("item C", "item B | screen | Ad | pictures/ad.pic | row-25"); },
                 "catalogue.txt", line(17), "item key B is already used in stories (line 16)"},
        BadIssue{"missing_article",
                 [](Issue& i) { i.files.erase("articles/b.txt"); },
                 "catalogue.txt", catalogue_line("item B"), "missing file articles/b.txt"},
        BadIssue{"missing_picture",
                 [](Issue& i) { i.files.erase("pictures/bulletin.pic"); },
                 "catalogue.txt", catalogue_line("page pictures/bulletin.pic"), "missing file pictures/bulletin.pic"},
        BadIssue{"line_end_on_row_25_scrolls",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{cls}\n{@24,1}Row 24\nRow 25\nRow 26\n"; },
                 "pictures/plain.pic", line(3), "scrolls the screen"},
        BadIssue{"column_80_of_row_25_scrolls",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{cls}\\\n{@25,75}\\\nabcdef\\\n"; },
                 "pictures/plain.pic", line(3), "scrolls the screen"},
        BadIssue{"ending_on_row_25_unmarked",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{cls}\\\n{@25,1}Bottom\\\n"; },
                 "pictures/plain.pic", line(2), "ends with the cursor on row 25"},
        BadIssue{"marked_row_25_but_ends_higher",
                 [](Issue& i) { i.files["pictures/ad.pic"] = "{cls}\n{@10,1}Call us!\n"; },
                 "pictures/ad.pic", line(2), "ends on row 25, and it ends on row 11"},
        BadIssue{"bulletin_draws_on_row_24",
                 [](Issue& i) { i.files["pictures/bulletin.pic"] = "{cls}\n{@24,10}Too low\\\n{@3,1}\\\n"; },
                 "pictures/bulletin.pic", line(2), "draws on row 24"},
        BadIssue{"bulletin_leaves_the_cursor_low",
                 [](Issue& i) { i.files["pictures/bulletin.pic"] = "{cls}{@23,1}Last row\n"; },
                 "pictures/bulletin.pic", line(1), "leave the cursor on row 23 or above"},
        BadIssue{"item_box_runs_too_low",
                 [](Issue& i) {
                   // Thirteen more items on top of the fixture's A, B and C. I, Q and R are left
                   // out because menus keep those keys, and A, B and C would be duplicates, so the
                   // height of the box is what this row tests.
                   for (char k : std::string("DEFGHJKLMNOPS"))
                     i.catalogue += std::string("item ") + k + " | screen | More | pictures/plain.pic\n";
                 },
                 "menu stories", line(0), "the item box runs down to row"},
        BadIssue{"title_too_wide_for_the_box",
                 [](Issue& i) { i.replace_line("item C", "item C | screen | " + std::string(33, 't') + " | pictures/ad.pic | row-25"); },
                 "catalogue.txt", catalogue_line("item C"), "the item box holds 32"},
        BadIssue{"unknown_tag",
                 [](Issue& i) { i.files["pictures/plain.pic"] = "{cls}\nA {bold} word\n"; },
                 "pictures/plain.pic", line(2), "column 3: unknown tag {bold}"}),
    [](const testing::TestParamInfo<BadIssue>& p) { return std::string(p.param.name); });

// The checks that no well-formed source can break, run on bytes directly.
struct BadScreen {
  const char* name;
  // Calls one check directly with a diagnostics object of its own, with no issue or build around
  // it.
  std::function<void(content::Diagnostics&)> check;
  std::string message;
};

void PrintTo(const BadScreen& c, std::ostream* os) { *os << c.name; }

class BadScreens : public testing::TestWithParam<BadScreen> {};

TEST_P(BadScreens, AreReported) {
  content::Diagnostics diags;
  GetParam().check(diags);
  // Every row must pass "screen" as the name, since that is what is looked for here. The line is 0
  // because finished bytes have no source line to point to.
  EXPECT_TRUE(has_error(diags, "screen", 0, GetParam().message)) << listing(diags);
}

// The flag given to check_menu_ending says whether a line feed must follow the closing sequences.
// The rows try both mismatches: true with none there, and false with one there.
INSTANTIATE_TEST_SUITE_P(
    Checks, BadScreens,
    testing::Values(
        BadScreen{"no_leading_clear",
                  [](content::Diagnostics& d) { content::check_screen_bytes({"screen"}, "Hello\n", d); },
                  "does not begin with a screen clear"},
        BadScreen{"backspace_in_a_screen",
                  [](content::Diagnostics& d) { content::check_screen_bytes({"screen"}, "\x1B[2JA\bB", d); },
                  "control byte 8"},
        BadScreen{"menu_without_its_ending",
                  [](content::Diagnostics& d) { content::check_menu_ending("screen", "\x1B[2J<A>\x1B[0m", false, d); },
                  "must end with ESC[23;1H ESC[0m"},
        BadScreen{"menu_without_its_line_feed",
                  [](content::Diagnostics& d) { content::check_menu_ending("screen", "\x1B[2J\x1B[23;1H\x1B[0m", true, d); },
                  "and a line feed"},
        BadScreen{"menu_with_a_line_feed_too_many",
                  [](content::Diagnostics& d) { content::check_menu_ending("screen", "\x1B[2J\x1B[23;1H\x1B[0m\n", false, d); },
                  "and no line feed"},
        BadScreen{"page_of_23_lines",
                  [](content::Diagnostics& d) {
                    // Each line feed ends one line, so 23 of them are one line over the limit of
                    // 22.
                    content::check_article_pages("screen", {"\x1B[2J" + std::string(23, '\n')}, d);
                  },
                  "page 1 holds 23 lines, over 22"},
        BadScreen{"page_of_22_lines_with_one_of_81_characters",
                  [](content::Diagnostics& d) {
                    // The 81 characters fill row 1 and put one on row 2, so 22 lines take 23 rows.
                    // Counting lines alone would let this page through.
                    content::check_article_pages("screen", {"\x1B[2J" + std::string(81, 'x') + std::string(22, '\n')}, d);
                  },
                  "page 1 holds 22 lines on 23 rows, over 22: the page prompt would scroll"},
        BadScreen{"page_of_22_lines_with_one_of_80_characters_last",
                  [](content::Diagnostics& d) {
                    // Exactly 80 characters are enough to cost a second row: the cursor wraps as
                    // column 80 is filled, and the line feed then moves it down once more. That
                    // makes 21 + 2 = 23 rows.
                    content::check_article_pages("screen", {"\x1B[2J" + std::string(21, '\n') + std::string(80, 'x') + "\n"}, d);
                  },
                  "page 1 holds 22 lines on 23 rows, over 22"},
        BadScreen{"short_page_before_the_last",
                  [](content::Diagnostics& d) {
                    // The second page is there to make the first one not the last; a last page may
                    // be short, so only page 1 is at fault.
                    content::check_article_pages("screen", {"\x1B[2J" + std::string(21, '\n'), "\x1B[2Jend\n"}, d);
                  },
                  "page 1 holds 21 lines; every page but the last takes 22 rows"},
        BadScreen{"page_without_its_clear",
                  [](content::Diagnostics& d) { content::check_article_pages("screen", {"text\n"}, d); },
                  "page 1 does not begin with a screen clear"}),
    [](const testing::TestParamInfo<BadScreen>& p) { return std::string(p.param.name); });

// These two characters map to bytes 4 and 15 in code page 437, which lie in the control range but
// are accepted as glyphs, unlike the face of byte 1 that the table expects to be refused.
TEST(ContentChecks, TheDiamondAndTheSunAreGlyphsInAnArticle) {
  Issue i;
  // The new text keeps one line of 81 characters, as the fixture's article has; a second would be
  // an error, as second_line_of_81 shows.
  i.files["articles/b.txt"] = "Short.\n" + fixture::line_of_width(81) + "\nA \u2666 and a \u263C here.\n";
  auto r = i.build();
  EXPECT_FALSE(r.diags.has_errors()) << listing(r.diags);
}

// The passing side of the byte checks, at their limits. All three share one diagnostics object, so
// the single expectation at the end covers them together.
TEST(ContentChecks, GoodScreensPassTheByteChecks) {
  content::Diagnostics diags;
  // The octal escapes are bytes 4 and 15, the diamond and the sun, beside a colour sequence that
  // must pass too.
  content::check_screen_bytes({"screen"}, "\x1B[2J\x1B[0;33;44m\004 diamond \017 sun\n", diags);
  content::check_menu_ending("screen", "\x1B[2J<A>\x1B[23;1H\x1B[0m\n", true, diags);
  // The first page takes exactly 22 rows, as every page before the last must, and the last one is
  // short and has no closing line feed.
  content::check_article_pages("screen", {"\x1B[2J" + std::string(22, '\n'), "\x1B[2Jlast"}, diags);
  EXPECT_FALSE(diags.has_errors()) << listing(diags);
}

TEST(AllowMissing, MissingFilesBecomeStandInsAndWarnings) {
  Issue issue;
  // Without this option the same kind of erasure is an error, as missing_article and
  // missing_picture show.
  issue.options.allow_missing = true;
  issue.files.erase("articles/a.txt");
  issue.files.erase("pictures/ad.pic");
  auto r = issue.build();
  // The erased article was also the one marked to hold the line of 80 characters, and its absence
  // must not bring that error back.
  EXPECT_FALSE(r.diags.has_errors()) << listing(r.diags);
  EXPECT_EQ(r.diags.count(content::Level::warning), 3) << listing(r.diags);  // two missing, one count
  ASSERT_EQ(r.issue.articles.size(), 2u);
  const auto& a = r.issue.articles[0];
  ASSERT_EQ(a.pages.size(), 1u);
  EXPECT_TRUE(a.pages[0].starts_with("\x1B[2J"));
  EXPECT_NE(a.pages[0].find("articles/a.txt"), std::string::npos);
  // Index 2 is item C, the third of the first section, whose picture was erased.
  EXPECT_NE(r.issue.sections[0].items[2].screen.find("pictures/ad.pic"), std::string::npos);
}

TEST(AllowMissing, APageCountMismatchIsOnlyAWarning) {
  Issue issue;
  issue.options.allow_missing = true;
  // The line of 80 characters stays because the article is marked as holding it. It takes two rows
  // and the other 60 lines one each, 62 in all; at 22 rows a page that is three pages, not the two
  // promised.
  issue.files["articles/a.txt"] = fixture::line_of_width(80) + "\n" + fixture::article_lines(60);
  auto r = issue.build();
  EXPECT_FALSE(r.diags.has_errors()) << listing(r.diags);
  // The article keeps all the pages its text needs; it is not cut down to the promised number.
  EXPECT_EQ(r.issue.articles[0].pages.size(), 3u);
}

}  // namespace
