// The editorial checks of the content report: what a page break strands at a page's foot or
// runs into the text above it, and sentences printed in two pieces (the name register has
// register_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "issue/compiler/headings.h"
#include "issue/compiler/names.h"
#include "issue/compiler/pieces.h"
#include "issue/compiler/repeats.h"

namespace {

using fixture::has_error;
using fixture::listing;

// `n` numbered lines of prose, so that line k of the result reads "Prose k."
std::vector<std::string> prose(int n) {
  std::vector<std::string> out;
  // The filler is in mixed case and ends in a full stop, so it does not pass for a heading, a
  // salutation or a line that introduces something. An error then comes from the lines a case puts
  // in, or from the length of the text.
  for (int i = 1; i <= n; ++i) out.push_back("Prose " + std::to_string(i) + ".");
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  // The last line gets its line end too, so joined(prose(3)) is three complete lines.
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Forty lines of prose with `lines` put in from line `at` on (1-based), replacing what was there.
std::string article_with(int at, std::vector<std::string> lines) {
  std::vector<std::string> text = prose(40);
  for (size_t i = 0; i < lines.size(); ++i) text[static_cast<size_t>(at - 1) + i] = lines[i];
  return joined(text);
}

// `text` with its line `at` (1-based) made a line of 81 characters.
std::string with_long_line(int at, std::string text) {
  size_t begin = 0;
  // Each turn steps past one line end, so `begin` stands at the start of line `at` after at - 1
  // turns. The text must have that many lines, or find gives npos and the sum wraps to 0.
  for (int i = 1; i < at; ++i) begin = text.find('\n', begin) + 1;
  size_t end = text.find('\n', begin);
  // The line end itself is not replaced, so the long line still counts as one line of the file
  // though it fills two rows of the page.
  return text.replace(begin, end - begin, std::string(81, 'x'));
}

// One text and the single error expected from it. Line numbers count from the start of the file,
// not of the page, so the first line of page 2 is normally 23.
struct HeadingCase {
  const char* name;
  std::string text;
  int line;             // the line the error names; 0 when there must be no error
  std::string message;  // part of the error
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a parameter; without it
// the struct would be printed as raw bytes.
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class Headings : public testing::TestWithParam<HeadingCase> {};

TEST_P(Headings, AreFoundWhereAPageBreakStrandsThem) {
  const HeadingCase& c = GetParam();
  content::Diagnostics diags;
  content::check_page_headings("articles/a.txt", c.text, diags);
  if (c.line == 0) {
    EXPECT_FALSE(diags.has_errors()) << listing(diags);
  } else {
    EXPECT_TRUE(has_error(diags, "articles/a.txt", c.line, c.message)) << listing(diags);
    // Counting the errors catches a second check that fires on the same lines. In
    // dateline_over_its_letter, for one, the salutation at the foot is reported but the dateline
    // three lines above it is not.
    EXPECT_EQ(diags.count(content::Level::error), 1) << listing(diags);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editorial, Headings,
    testing::Values(
        HeadingCase{"dashed_title_last_on_its_page", article_with(21, {"", "--- The Verdict ---", ""}),
                    22, "page 1 ends with the heading \"--- The Verdict ---\"; its text starts on page 2"},
        HeadingCase{"dashed_title_then_blank_at_the_foot", article_with(20, {"", "--- The Verdict ---", ""}),
                    21, "page 1 ends with the heading"},
        HeadingCase{"underlined_title_split_from_its_rule", article_with(21, {"", "1:35 A.M. -- THE HUB", "-----"}),
                    22, "\"1:35 A.M. -- THE HUB\""},
        HeadingCase{"underlined_title_and_rule_at_the_foot", article_with(20, {"", "1:35 A.M. -- THE HUB", "-----"}),
                    21, "page 1 ends with the heading \"1:35 A.M. -- THE HUB\""},
        HeadingCase{"capitals_alone_at_the_foot", article_with(21, {"", "CHAPTER TWO: THE SCENE", ""}),
                    22, "page 1 ends with the heading \"CHAPTER TWO: THE SCENE\""},
        HeadingCase{"poem_title_of_digits", article_with(21, {"", "   2400", ""}), 22, "\"2400\""},
        HeadingCase{"heading_pushed_to_the_next_page", article_with(20, {"", "", "", "--- The Verdict ---", ""}),
                    0, ""},
        HeadingCase{"heading_with_lines_under_it", article_with(18, {"", "--- The Verdict ---", ""}), 0, ""},
        HeadingCase{"heading_with_one_line_under_it", article_with(19, {"", "--- The Verdict ---", ""}),
                    20, "the heading \"--- The Verdict ---\" has one line under it at the foot of page 1"},
        HeadingCase{"underlined_heading_with_one_line_under_it",
                    article_with(19, {"", "LIGHTS OUT", "----------", "Three boards closed."}),
                    20, "the heading \"LIGHTS OUT\" has one line under it"},
        HeadingCase{"colon_at_the_foot", article_with(22, {"They read, in green on white:"}),
                    22, "page 1 ends with \"They read, in green on white:\"; what the colon introduces is on page 2"},
        HeadingCase{"colon_then_a_blank_at_the_foot", article_with(21, {"as her mail reader showed it:", ""}),
                    21, "what the colon introduces"},
        HeadingCase{"message_header_cut_in_two",
                    article_with(20, {"", "  Area: REGIONAL CHAT                 Msg #4,318 of 4,330",
                                      "  From: Carla Esposito                19 Nov 93  02:44:10"}),
                    22, "page 1 ends inside a message header (\"From: Carla Esposito"},
        HeadingCase{"one_line_header_at_the_foot", article_with(22, {"   Msg #1187   From: Marigold   To: All"}),
                    22, "ends inside a message header"},
        HeadingCase{"message_header_on_a_fresh_page",
                    article_with(21, {"", "", "  Area: REGIONAL CHAT", "  From: Carla Esposito"}), 0, ""},
        HeadingCase{"signature_cut_from_its_letter", article_with(22, {"and that is all.", "     -- Widowed by Wire"}),
                    23, "page 2 opens with the signature \"-- Widowed by Wire\"; its letter ended on page 1"},
        HeadingCase{"signature_after_a_blank_at_a_page_head", article_with(23, {"", "-- Marjorie T., Harrow Falls"}),
                    24, "opens with the signature"},
        HeadingCase{"signature_with_its_letter", article_with(20, {"and that is all.", "     -- Widowed by Wire"}), 0, ""},
        HeadingCase{"dashes_that_are_not_a_signature", article_with(23, {"-- and then the line went dead."}), 0, ""},
        HeadingCase{"last_page_of_three_lines", joined(prose(25)),
                    23, "the last page holds 3 lines of text; a last page holds at least 6"},
        HeadingCase{"last_page_of_three_lines_and_blanks", joined(prose(25)) + "\n\n",
                    23, "the last page holds 3 lines"},
        HeadingCase{"last_page_of_six_lines", joined(prose(28)), 0, ""},
        HeadingCase{"one_page_article_of_three_lines", joined(prose(3)), 0, ""},
        // Line 5 takes two rows, so page 1 ends at line 21, on the heading's blank line.
        HeadingCase{"pages_cut_by_rows_not_lines", with_long_line(5, article_with(19, {"", "--- The Verdict ---", ""})),
                    20, "page 1 ends with the heading \"--- The Verdict ---\""},
        HeadingCase{"heading_on_the_last_page", article_with(38, {"", "THE END"}), 0, ""},
        HeadingCase{"separator_at_the_foot", article_with(21, {"", "        ----------", ""}), 0, ""},
        HeadingCase{"shouted_paragraph_at_the_foot", article_with(20, {"", "I AM NOT SHOUTING. I AM", "A QUIET MAN"}),
                    0, ""},
        HeadingCase{"shouted_sentence_at_the_foot", article_with(21, {"", "TRANSFER COMPLETE."}), 0, ""},
        HeadingCase{"blank_lost_before_a_heading_at_a_break", article_with(23, {"CHAPTER NINE: THE PARTY", ""}),
                    23, "the heading \"CHAPTER NINE: THE PARTY\" follows line 22 with no blank line between "
                        "them (lost at the page break)"},
        HeadingCase{"heading_right_under_text", article_with(10, {"--- Support ---", ""}),
                    10, "follows line 9 with no blank line between them"},
        HeadingCase{"dateline_at_the_foot", article_with(21, {"", "Lisbon, September 19, 1993"}),
                    22, "page 1 ends with the dateline \"Lisbon, September 19, 1993\"; what it opens "
                        "starts on page 2"},
        HeadingCase{"dateline_then_a_blank_at_the_foot", article_with(20, {"", "Harrow Falls, December 1993", ""}),
                    21, "the dateline"},
        HeadingCase{"salutation_at_the_foot", article_with(21, {"", "Dear Smitten,"}),
                    22, "page 1 ends with the salutation \"Dear Smitten,\""},
        HeadingCase{"lower_case_salutation_at_the_foot", article_with(20, {"", "Dear everybody,", ""}),
                    21, "the salutation"},
        HeadingCase{"dateline_over_its_letter", article_with(19, {"", "Lisbon, October 2", "", "Dear all,"}),
                    22, "the salutation \"Dear all,\""},
        HeadingCase{"letter_opening_on_a_fresh_page", article_with(21, {"", "", "Lisbon, October 2", "Dear all,"}),
                    0, ""},
        HeadingCase{"sentences_that_only_look_like_openers",
                    article_with(20, {"Dear me, what a night that was,", "Friday, we said, in May or so", "Cold, November 1993."}),
                    0, ""},
        HeadingCase{"heading_under_an_ornament", article_with(37, {"", "      * * *", "     THE END"}), 0, ""}));

// The order of `files` is the order of the pieces, and that decides which of two pieces counts as
// the later one when they share a sentence.
std::vector<content::Piece> pieces_of(std::vector<std::pair<std::string, std::string>> files) {
  std::vector<content::Piece> out;
  // rfind with position 0 can match only at the start, so this asks whether the path begins with
  // "articles/". The final false says that the file is not missing.
  for (auto& [file, text] : files) out.push_back({file, text, file.rfind("articles/", 0) == 0, false});
  return out;
}

// --- Sentences printed twice --------------------------------------------------------------------

TEST(RepeatedSentences, SplitAtSentenceEndsWithTheirLines) {
  // The text mixes stops that end a sentence with stops that do not. The ones inside "3.5" and
  // "M.P." have no space after them and split nothing, while the one after "M.P." does and ends
  // the sentence. A closing quote may stand between the mark and the space, and "Done" counts
  // though no mark ends it.
  auto s = content::sentences("It cost 3.5 dollars, said\nM.P. to me. \"Well?\" she asked!\nDone");
  ASSERT_EQ(s.size(), 5u);
  // The words are compared in lower case with punctuation turned into spaces, so 3.5 becomes "3 5"
  // and the line break after "said" is just another space.
  EXPECT_EQ(s[0].words, "it cost 3 5 dollars said m p");
  EXPECT_EQ(s[1].words, "to me");
  // The line is the one the sentence starts on: "to me" follows "M.P." on the second line.
  EXPECT_EQ(s[1].line, 2);
  EXPECT_EQ(s[2].words, "well");
  EXPECT_EQ(s[3].words, "she asked");
  EXPECT_EQ(s[4].words, "done");
}

// Two pieces and where the repeat must be reported. The line is counted in `second`, since the
// error is placed in the later piece and only names the earlier one.
struct RepeatCase {
  const char* name;
  std::string first, second;
  int line;  // the line of the second piece the error names; 0 for none
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class Repeats : public testing::TestWithParam<RepeatCase> {};

TEST_P(Repeats, AreReportedAgainstTheLaterPiece) {
  const RepeatCase& c = GetParam();
  content::Diagnostics diags;
  // The paths start with "articles/", so pieces_of marks both as articles; one.txt goes first,
  // which makes two.txt the piece that gets the error.
  content::check_repeated_sentences(pieces_of({{"articles/one.txt", c.first}, {"articles/two.txt", c.second}}),
                                    diags);
  if (c.line == 0) {
    EXPECT_FALSE(diags.has_errors()) << listing(diags);
  } else {
    EXPECT_TRUE(has_error(diags, "articles/two.txt", c.line, "this sentence is also in articles/one.txt:"))
        << listing(diags);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editorial, Repeats,
    testing::Values(
        RepeatCase{"eight_words_twice", "Intro.\nThe boards run on goodwill more than on electricity.\n",
                   "Other.\n\nThe boards run on goodwill more than on electricity.\n", 3},
        RepeatCase{"wrapped_and_cased_differently", "The boards run on goodwill more than on electricity.\n",
                   "Yes. \"The BOARDS run on goodwill,\nmore than on electricity!\"\n", 1},
        RepeatCase{"seven_words_twice", "The boards run on goodwill, not electricity.\n",
                   "The boards run on goodwill, not electricity.\n", 0},
        RepeatCase{"one_piece_repeating_itself", "A refrain of eight words that comes back again. "
                                                 "A refrain of eight words that comes back again.\n",
                   "Nothing alike.\n", 0}));

// --- The pieces of an issue ---------------------------------------------------------------------

TEST(Pieces, PictureWordsKeepWordsApartAndLinesInPlace) {
  // Each code in braces becomes one space: three codes before "Sysop" give three spaces, and the
  // colour change before "Vern" keeps the two words from running together. The comment leaves an
  // empty line, so line numbers still match the picture's file. The backslash at a line's end is
  // dropped and a doubled brace stands for one.
  EXPECT_EQ(content::picture_words("%% a comment\n{c 7/0}{cls}{@2,3}Sysop{c 15/0}Vern\\\n{{ braces }\n"),
            "\n   Sysop Vern\n{ braces }\n");
  // The folder and the extension both go; what is left is the short name by which the register
  // refers to a piece.
  EXPECT_EQ(content::piece_name("articles/views-news-c.txt"), "views-news-c");
  EXPECT_EQ(content::piece_name("pictures/ad-c.pic"), "ad-c");
}

TEST(Pieces, TheEditorialChecksRunOverTheIssueAndItsRegister) {
  fixture::Issue issue;
  // Twenty lines, a blank and the heading fill the 22 rows of page 1. The 80 characters fit on one
  // row, so page 2 holds nine lines, enough for a last page, and the heading is the only fault.
  issue.files["articles/a.txt"] = fixture::article_lines(20) + "\n--- Stranded ---\n" +
                                  fixture::line_of_width(80) + "\n" + fixture::article_lines(8);
  // The last field lists the pieces that may use the name. Only b is listed, so its use in b.txt
  // is in order and one in a.txt would not be.
  issue.files["names.txt"] = "Velvet Lantern | board | Lorraine's | b\n";
  issue.files["articles/b.txt"] = "The Velvet Lantern.\n" + fixture::line_of_width(81) + "\n";
  auto r = issue.build();
  // The stranded heading does not make the build fail; it is reported only when check_editorial
  // runs below.
  ASSERT_FALSE(r.diags.has_errors()) << listing(r.diags);

  // The map is captured by reference, so later edits to issue.files reach the next check without
  // another build. A path that is not in the map gives nullopt, which stands for a missing file.
  content::ReadFile read = [&](const std::string& path) -> std::optional<std::string> {
    auto it = issue.files.find(path);
    if (it == issue.files.end()) return std::nullopt;
    return it->second;
  };
  std::vector<content::Piece> pieces = content::collect_pieces(r.catalogue, read);
  ASSERT_EQ(pieces.size(), 6u);  // title, plain (once), bulletin, two articles, the advertisement
  EXPECT_FALSE(pieces.back().missing);
  content::Diagnostics diags;
  content::check_editorial(r.catalogue, read, diags);
  EXPECT_TRUE(has_error(diags, "articles/a.txt", 22, "page 1 ends with the heading \"--- Stranded ---\""))
      << listing(diags);
  // One error in all also shows that the Velvet Lantern in b.txt was accepted.
  EXPECT_EQ(diags.count(content::Level::error), 1) << listing(diags);

  // A file still missing (the build allows it while the writers work) is a piece without words:
  // the register may list it, and nothing is said about it.
  issue.files.erase("pictures/ad.pic");
  // The line is added to the register, not put in its place, so the Velvet Lantern entry still
  // holds for the last check.
  issue.files["names.txt"] += "Ad Copy | product | the advertisement | ad\n";
  // Each run gets its own Diagnostics, because the counts would otherwise include the errors of
  // the run before.
  content::Diagnostics missing;
  content::check_editorial(r.catalogue, read, missing);
  EXPECT_EQ(missing.count(content::Level::error), 1) << listing(missing);  // the stranded heading
  EXPECT_EQ(missing.count(content::Level::warning), 0) << listing(missing);

  issue.files["articles/a.txt"] = fixture::article_lines(20) + "The Velvet Lantern\n" +
                                  fixture::line_of_width(80) + "\n" + fixture::article_lines(8);
  content::Diagnostics again;
  content::check_editorial(r.catalogue, read, again);
  // The kind and the owner in the message come from the fields of the register's line, so the
  // writer sees whose name it is.
  EXPECT_TRUE(has_error(again, "articles/a.txt", 21, "\"Velvet Lantern\" (board, Lorraine's) is used here"))
      << listing(again);
}

}  // namespace
