// Plain lines: frames of the screen model as lines of text, paragraphs and sentences.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/plain.h"
#include "plain_fixture.h"

namespace {

using namespace plain_fixture;
namespace plain = console::plain;

// ---------------------------------------------------------------------------------------------
// A whole screen as lines
// ---------------------------------------------------------------------------------------------

struct ScreenCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ from the name of every other case.
  const char* name;
  const char* frame;  // UTF-8, drawn after a clear
  // Handed straight to screen_lines: with true, "Café · naïve" has to come back as "Cafe . naive";
  // with false the letters stay as UTF-8.
  bool ascii;
  Lines lines;
};

// Dark grey, and back to light grey.
#define DIM "\x1B[1;30m"
// Both are macros so that they paste into the string literals around them. The 0 has to be here:
// the 1 in DIM stays in force until a reset, and 37 alone would leave the text after it bright.
#define NORMAL "\x1B[0;37m"

const ScreenCase kScreenCases[] = {
    {"entries_in_a_frame_read_flush_left",
     "┌────────────────────┐\n"
     "│[A]nnouncements     │\n"
     "├────────────────────┤\n"
     "│[Q]uit              │\n"
     "└────────────────────┘\n",
     false,
     {"[A]nnouncements", "[Q]uit"}},
    {"a_page_keeps_its_indentation_and_one_blank_line_per_run",
     "\n\nThe Title\n\n\n\nFirst line of the page.\n  An indented line.   \n\n\n"
     "Last line.\n\n\n   [D]own  [E]nd",
     false,
     {"The Title", "", "First line of the page.", "  An indented line.", "", "Last line.", "",
      "[D]own  [E]nd"}},
    {"rows_set_in_the_middle_or_to_the_right_lose_their_blanks",
     "                            From the Editor's Desk\n"
     "                           by Della Harmon, Editor\n"
     "    A table row, indented, with more to its right than to its left\n"
     "                                           Della Harmon, Editor\n",
     false,
     {"From the Editor's Desk", "by Della Harmon, Editor",
      "    A table row, indented, with more to its right than to its left", "Della Harmon, Editor"}},
    {"rows_of_frame_become_nothing_not_blank_lines",
     "Above\n╔═══════╗\n║       ║\n░░▒▒▓▓██\n╚═══════╝\nBelow",
     false,
     {"Above", "Below"}},
    {"art_between_words_becomes_one_space",
     "│██PageOne████Quillpost Magazine██Vol.3│\n"
     "left ║ right\n",
     false,
     {"PageOne Quillpost Magazine Vol.3", "left right"}},
    {"the_readings_rule_is_nothing_other_rows_stay",
     "Title\n~~~~~~~~~~\n  ~ ~ ~  \n=====\n",
     false,
     {"Title", "====="}},
    {"what_the_reading_leaves_unsaid_is_left_out",
     "│" DIM "[F]illers " NORMAL "[A] From the Desk\n"
     "│" DIM "greyed out " NORMAL "│\n"
     "│[R]eturn\n",
     false,
     {"[A] From the Desk", "[R]eturn"}},
    {"entries_side_by_side_in_boxes_read_one_a_line",
     "│[R]eturn      │  [K] Harrow Falls\n"
     "│[D] Letters fro [B] A Weekend\n"
     "  Press [Q] to quit, [I] at once\n",
     false,
     {"[R]eturn", "[K] Harrow Falls", "[D] Letters fro", "[B] A Weekend",
      "Press [Q] to quit, [I] at once"}},
    {"utf8_keeps_letters_and_symbols",
     "Café · naïve » ½ ■ point\n",
     false,
     {"Café · naïve » ½ ■ point"}},
    {"ascii_transliterates_letters_and_symbols",
     "Café · naïve » ½ ■ point  Æsop Öl ß ±2°\n",
     true,
     {"Cafe . naive >> 1/2 * point  AEsop Ol ss +/-2o"}},
    {"ascii_drops_pictograms_like_art",
     "♥♥ hearts ♣ and ☺ smiles\n",
     true,
     {"hearts and smiles"}},
    {"an_empty_screen_has_no_lines", "", false, {}},
};

class PlainScreen : public testing::TestWithParam<ScreenCase> {};

// Each frame is drawn on a model, its cells are read into lines, and the whole list is compared,
// so an extra, missing or reordered line fails as surely as a wrong one.
TEST_P(PlainScreen, ReadsAsItsLines) {
  const ScreenCase& c = GetParam();
  EXPECT_EQ(plain::screen_lines(screen(c.frame).cells(), c.ascii, kReading), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Frames, PlainScreen, testing::ValuesIn(kScreenCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Under kReading such rows give two separate entries, nothing for the tildes and nothing for the
// grey text; under kNone all three rows stay. The bar between the entries goes all the same, so
// dropping frame glyphs does not depend on the reading.
TEST(PlainScreen, WithoutAReadingNothingIsAKeyAGreyEntryOrARule) {
  ScreenModel m = screen("│[R]eturn  │  [K] Falls\n~~~~~~~\n" DIM "grey\n");
  EXPECT_EQ(plain::screen_lines(m.cells(), false, kNone), (Lines{"[R]eturn  [K] Falls", "~~~~~~~", "grey"}));
  EXPECT_EQ(plain::keys_line({"[R]eturn"}, kNone), "");
}

// An empty text passes here, as the inner loop then has nothing to look at; the next test lists
// codes that must not come out empty. The counter is an int because a uint8_t would wrap from 255
// to 0 and never reach 256.
TEST(PlainGlyphs, AsciiIsSevenBitPrintableForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    for (char c : plain::glyph_text(static_cast<uint8_t>(b), true)) {
      // Where char is signed, a byte of 0x80 or more would compare as negative; the cast makes
      // both bounds test the real byte value.
      EXPECT_GE(static_cast<unsigned char>(c), 0x20) << b;
      EXPECT_LT(static_cast<unsigned char>(c), 0x7F) << b;
    }
  }
}

TEST(PlainGlyphs, EveryLetterBeyondAsciiHasAnAsciiForm) {
  // The accented letters and the Greek row: none may vanish in ASCII.
  for (int b : {0x80, 0x81, 0x82, 0x87, 0x8E, 0x91, 0x94, 0x99, 0x9A, 0xA4, 0xA5, 0xE0, 0xE1, 0xE3})
    EXPECT_FALSE(plain::glyph_text(static_cast<uint8_t>(b), true).empty()) << b;
  EXPECT_EQ(plain::glyph_text(0x82, true), "e");
  EXPECT_EQ(plain::glyph_text(0x82, false), "é");
  // The art codes are one unbroken run of 48, from 0xB0 to 0xDF. The two checks that follow pin
  // the neighbours on either side, so a range one code too wide at either end fails.
  for (int b = 0xB0; b <= 0xDF; ++b) EXPECT_TRUE(plain::is_art(static_cast<uint8_t>(b))) << b;
  EXPECT_FALSE(plain::is_art(0xAF));
  EXPECT_FALSE(plain::is_art(0xE0));
}

TEST(PlainText, LetterSpacedWordsAreJoinedOtherTextIsNot) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Single letters one blank apart close up, and the wider gap between two such words shrinks to
  // one blank: four blanks in the second case become one. Leading blanks stay, and so does the
  // wide gap before TUNE, which is not letter-spaced itself.
  for (Case c : {Case{"T h e   I n k w e l l   B B S   p r e s e n t s", "The Inkwell BBS presents"},
                 Case{"Q U I L L P O S T    M A G A Z I N E", "QUILLPOST MAGAZINE"},
                 Case{"S K Y   S H A C K             TUNE    BAND",
                      "SKY SHACK             TUNE    BAND"},
                 Case{"  V o l u m e  3", "  Volume 3"},
                 Case{"a b and c", "a b and c"},             // one single blank: a list, not a word
                 Case{"x = y + z", "x = y + z"},             // symbols are not letters
                 Case{"Vol.3 No.12  I  a", "Vol.3 No.12  I  a"},  // wide gaps only
                 Case{"", ""}})
    EXPECT_EQ(plain::join_spaced_letters(c.in), c.out) << c.in;
}

TEST(PlainKeys, TheKeysLineListsEachMarkerOnceInScreenOrderAsASentence) {
  // The second [A] adds nothing, so a key keeps the place where it first appears.
  EXPECT_EQ(plain::keys_line({"[A]nnouncements", "[B]BS and [A]gain", "[Q]uit"}, kReading),
            "Keys: A, B, Q.");
  // A bracketed word, a small letter, empty brackets and a letter padded with blanks are not
  // markers. With none found the result is an empty string, not a "Keys:" with nothing after it.
  EXPECT_EQ(plain::keys_line({"no [markers] here, [g] nor []", "a [ b ] c"}, kReading), "");
  EXPECT_EQ(plain::markers("   [D]own  [U]p  [E]nd", kReading), (Lines{"D", "U", "E"}));
}

TEST(PlainSentences, EveryLineEndsAsASentenceAndColumnsAreSentencesOfTheirOwn) {
  struct Case {
    const char* line;
    const char* said;
  };
  // A gap of three or more blanks inside the line ends a sentence, while two blanks stay as they
  // are. A line that already ends in a mark, even one inside a closing quote, gets no second one,
  // but a closing bracket still gets a full stop. Trailing blanks go, so a line of blanks alone
  // becomes empty.
  for (Case c : {Case{"Announcements", "Announcements."}, Case{"Roundabout!", "Roundabout!"},
                 Case{"Save this article as :", "Save this article as :"},
                 Case{"Find:", "Find:"}, Case{"the fast ones,", "the fast ones,"},
                 Case{"which means \"lighthouse.\"", "which means \"lighthouse.\""},
                 Case{"(see page 2)", "(see page 2)."}, Case{"Done.  ", "Done."},
                 Case{"Enter: search    Backspace: rub out    ESC: close",
                      "Enter: search. Backspace: rub out. ESC: close."},
                 Case{"   Page 2   deadlines", "   Page 2. deadlines."},
                 Case{"two  blanks stay", "two  blanks stay."}, Case{"", ""}, Case{"   ", ""}})
    EXPECT_EQ(plain::sentence(c.line), c.said) << c.line;
}

TEST(PlainSentences, APageReadsAsTheContentLaysItOut) {
  // Marks a row: a centred title, a rule, a paragraph over two rows and one over three with a
  // row of 81 that the screen wraps, a kept table, verse, a heading, a paragraph going on.
  ScreenModel m = screen(
      "                 The Title\n"
      "=====\n"
      "\n"
      "   The lake froze over on the thirtieth of November, a week ahead of\n"
      "   what the old-timers had bet.\n"
      "Ten, eleven, twelve, thirteen, fourteen, fifteen, sixteen, seventeen, eighteen, nineteen\n"
      "and on.\n"
      "    Calls answered ........ 41,806\n"
      "    Files uploaded ......... 3,147\n"
      "   I hear it through the wall: the same two notes\n"
      "   over and over, a door that will not open.\n"
      "A Heading\n"
      "It has been a strange and busy year out there on the wires, and\n"
      "half the callers\n");
  // One mark stands for one screen row, not one source line. The long row fills 80 columns up to
  // the blank after "eighteen," and "nineteen" lands on the next row, which takes the "+"; 14
  // source lines therefore need 15 marks.
  const std::string marks = "CR PpP+pFFLLHPp";  // the row of 88 takes two
  // The "=====" row vanishes because of its mark: without marks the same reading keeps such a row
  // as text. Paragraph rows join with one blank and lose their indent, table rows keep theirs, and
  // the first verse row gains a comma because the verse goes on.
  const Lines said = {"The Title",
                      "",
                      "The lake froze over on the thirtieth of November, a week ahead of what the "
                      "old-timers had bet.",
                      "Ten, eleven, twelve, thirteen, fourteen, fifteen, sixteen, seventeen, eighteen, "
                      "nineteen and on.",
                      "    Calls answered ........ 41,806",
                      "    Files uploaded ......... 3,147",
                      "I hear it through the wall: the same two notes,",
                      "over and over, a door that will not open.",
                      "A Heading",
                      "It has been a strange and busy year out there on the wires, and half the callers..."};
  // The last argument says that the text continues on the next page, which is what puts the three
  // dots after "half the callers".
  EXPECT_EQ(plain::laid_out_lines(m.cells(), false, kReading, marks, true), said);
  // Not going on overleaf: no ellipsis; rows past the marks read as rows.
  Lines plainly = said;
  // The ellipsis is three ASCII dots, so cutting three bytes removes exactly that and leaves the
  // other lines as expected before.
  plainly.back().resize(plainly.back().size() - 3);
  EXPECT_EQ(plain::laid_out_lines(m.cells(), false, kReading, marks, false), plainly);
}

// ---------------------------------------------------------------------------------------------
// What changed on the same screen
// ---------------------------------------------------------------------------------------------

TEST(PlainChanges, APopUpOverAPageReadsAsItsOwnText) {
  ScreenModel page = screen(
      "The lake froze over on the ninth this year, a full week ahead of what\n"
      "the old-timers at the bait shop on Shore Road had bet, and the night\n"
      "it happened I was sitting at the kitchen table with a cold cup of\n");
  ScreenModel help = page;
  // Columns 17 to 41 are 25 wide and each piece written below is 25 glyphs long, so the three
  // pieces fill three rows with no line breaks of their own.
  help.set_window(17, 1, 41, 4);  // a row more: the last glyph wraps
  help.window_write(cp437(" ╔═══ Quillpost Help! ═╗ ") + cp437(" ║ PgUp, [U] = Page Up ║ ") +
                    cp437(" ╚═════════════════════╝ "));
  // The blanks at both ends of each piece part the box from the page words it cuts through, so
  // those words are not read along with it. The top and bottom borders give no lines.
  EXPECT_EQ(plain::changed_lines(page.cells(), help.cells(), false, kReading),
            (Lines{"Quillpost Help!", "PgUp, [U] = Page Up"}));
}

TEST(PlainChanges, AChangeInsideAWordReadsTheWholeWord) {
  // Only one letter differs in the first row, and "Tr" is common to both words in the second. The
  // unchanged words beside them must not be read.
  ScreenModel before = screen("PageOne  Quillpost\n[F]illers & Travel\n");
  ScreenModel after = screen("Pageone  Quillpost\n[F]illers & Trivia\n");
  EXPECT_EQ(plain::changed_lines(before.cells(), after.cells(), false, kReading),
            (Lines{"Pageone", "Trivia"}));
}

TEST(PlainChanges, NothingChangedReadsAsNothing) {
  ScreenModel a = screen("Same\n");
  ScreenModel b = a;
  b.set_text_background(3);
  b.set_window(1, 5, 80, 6);
  // Rows 5 and 6 were already blank, so clearing them changes their background and no glyph. The
  // colour has to be set before the clear, or the two models would not differ and the check would
  // prove nothing.
  b.clear_window();  // colours only
  EXPECT_TRUE(plain::changed_lines(a.cells(), b.cells(), false, kReading).empty());
}

}  // namespace
