// The plain-lines output path: frames of the screen model as lines of text, and what it writes at
// each wait for a key.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/plain.h"
#include "console/screen_model.h"

namespace {

using console::ScreenModel;
using Lines = std::vector<std::string>;
namespace plain = console::plain;

// `utf8` in CP437, every LF as CR LF (as the program sends text).
std::string cp437(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    auto c = console::utf8_decode(utf8);
    if (!c) std::abort();
    utf8.remove_prefix(c->length);
    if (c->cp == '\n') out += '\r';
    auto b = console::unicode_to_cp437(c->cp);
    if (!b) std::abort();
    out += static_cast<char>(*b);
  }
  return out;
}

// The screen after a clear and `utf8` (with ANSI sequences in it, if any).
ScreenModel screen(std::string_view utf8) {
  ScreenModel m;
  m.feed("\x1B[2J" + cp437(utf8));
  return m;
}

// ---------------------------------------------------------------------------------------------
// A whole screen as lines
// ---------------------------------------------------------------------------------------------

struct ScreenCase {
  const char* name;
  const char* frame;  // UTF-8, drawn after a clear
  bool ascii;
  Lines lines;
};

// A reading of the kind the magazine hands over, in a form of its own so that the mechanism is
// seen to use what it is given: keys marked "[X]", cells in dark grey unsaid, a row of '~' a rule.
size_t bracket_marker(std::string_view s) {
  return s.size() >= 3 && s[0] == '[' && s[1] >= 'A' && s[1] <= 'Z' && s[2] == ']' ? 3 : 0;
}
int dark_grey(const console::Grid& cells, int row, int col) {
  int n = 0;
  while (col + n <= console::kCols && (cells[(row - 1) * console::kCols + col - 1 + n].attr & 0x0F) == 8) ++n;
  return n;
}
bool tilde_rule(const console::Grid& cells, int row, int first, int last) {
  int tildes = 0;
  for (int col = first; col <= last; ++col) {
    uint8_t ch = cells[(row - 1) * console::kCols + col - 1].ch;
    if (ch != ' ' && ch != '~') return false;
    tildes += ch == '~';
  }
  return tildes > 0;
}
std::string shouted(std::string_view line) {
  std::string out(line);
  for (size_t at; (at = out.find("BBS")) != std::string::npos;) out.replace(at, 3, "board");
  return out;
}
const console::Reading kReading{bracket_marker, dark_grey, tilde_rule, shouted};
const console::Reading kNone{};

// Dark grey, and back to light grey.
#define DIM "\x1B[1;30m"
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

TEST_P(PlainScreen, ReadsAsItsLines) {
  const ScreenCase& c = GetParam();
  EXPECT_EQ(plain::screen_lines(screen(c.frame).cells(), c.ascii, kReading), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Frames, PlainScreen, testing::ValuesIn(kScreenCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlainScreen, WithoutAReadingNothingIsAKeyAGreyEntryOrARule) {
  ScreenModel m = screen("│[R]eturn  │  [K] Falls\n~~~~~~~\n" DIM "grey\n");
  EXPECT_EQ(plain::screen_lines(m.cells(), false, kNone), (Lines{"[R]eturn  [K] Falls", "~~~~~~~", "grey"}));
  EXPECT_EQ(plain::keys_line({"[R]eturn"}, kNone), "");
}

TEST(PlainGlyphs, AsciiIsSevenBitPrintableForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    for (char c : plain::glyph_text(static_cast<uint8_t>(b), true)) {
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
  for (int b = 0xB0; b <= 0xDF; ++b) EXPECT_TRUE(plain::is_art(static_cast<uint8_t>(b))) << b;
  EXPECT_FALSE(plain::is_art(0xAF));
  EXPECT_FALSE(plain::is_art(0xE0));
}

TEST(PlainText, LetterSpacedWordsAreJoinedOtherTextIsNot) {
  struct Case {
    const char* in;
    const char* out;
  };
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
  EXPECT_EQ(plain::keys_line({"[A]nnouncements", "[B]BS and [A]gain", "[Q]uit"}, kReading),
            "Keys: A, B, Q.");
  EXPECT_EQ(plain::keys_line({"no [markers] here, [g] nor []", "a [ b ] c"}, kReading), "");
  EXPECT_EQ(plain::markers("   [D]own  [U]p  [E]nd", kReading), (Lines{"D", "U", "E"}));
}

TEST(PlainSentences, EveryLineEndsAsASentenceAndColumnsAreSentencesOfTheirOwn) {
  struct Case {
    const char* line;
    const char* said;
  };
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

TEST(PlainSentences, WrappedRowsJoinIntoParagraphsShortRowsStayLines) {
  const Lines page = {
      "The lake froze over on the thirtieth of November, a full week ahead of",
      "what the old-timers at the bait shop on Shore Road had bet.",
      "",
      "A Heading",
      "",
      "one of those closings left a hole in somebody's evening. Lou",
      "writes about the comings and goings in Roundabout! this month, and",
      "",
      "    Calls answered on both lines ..................... 41,806 on the two",
      "    Files uploaded ..................................... 3,147",
      "",
      "   I hear it through the wall: the same two notes",
      "   over and over, a door that will not open.",
      "   Short line"};
  EXPECT_EQ(plain::paragraphs(page),
            (Lines{"The lake froze over on the thirtieth of November, a full week ahead of what the "
                   "old-timers at the bait shop on Shore Road had bet.",
                   "",
                   "A Heading",
                   "",
                   "one of those closings left a hole in somebody's evening. Lou writes about the "
                   "comings and goings in Roundabout! this month, and",
                   "",
                   "    Calls answered on both lines ..................... 41,806 on the two",
                   "    Files uploaded ..................................... 3,147",
                   "",
                   "   I hear it through the wall: the same two notes,",
                   "   over and over, a door that will not open.",
                   "   Short line"}));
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
  help.set_window(17, 1, 41, 4);  // a row more: the last glyph wraps
  help.window_write(cp437(" ╔═══ Quillpost Help! ═╗ ") + cp437(" ║ PgUp, [U] = Page Up ║ ") +
                    cp437(" ╚═════════════════════╝ "));
  EXPECT_EQ(plain::changed_lines(page.cells(), help.cells(), false, kReading),
            (Lines{"Quillpost Help!", "PgUp, [U] = Page Up"}));
}

TEST(PlainChanges, AChangeInsideAWordReadsTheWholeWord) {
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
  b.clear_window();  // colours only
  EXPECT_TRUE(plain::changed_lines(a.cells(), b.cells(), false, kReading).empty());
}

// ---------------------------------------------------------------------------------------------
// The output path at each wait
// ---------------------------------------------------------------------------------------------

// A plain output path with its model; every write is kept.
struct Session {
  explicit Session(console::PlainOptions options = {})
      : out(console::make_plain_output([this](std::string_view b) { writes.emplace_back(b); },
                                       options)) {
    out->read_with(kReading);
  }
  // The program writes `bytes` (CP437 from UTF-8) to the stream.
  void show(std::string_view utf8) {
    std::string bytes = cp437(utf8);
    model.feed(bytes);
    out->stream(bytes);
  }
  // The program waits for a key; what was written for it ("" when nothing).
  std::string wait() {
    size_t before = writes.size();
    out->present(model);
    EXPECT_LE(writes.size(), before + 1) << "one write a wait";
    return writes.size() > before ? writes.back() : std::string();
  }
  ScreenModel model;
  std::vector<std::string> writes;
  std::unique_ptr<console::Output> out;
};

TEST(PlainOutput, EachNewScreenOnceThenItsKeys) {
  Session s;
  s.show("\x1B[2J┌──────┐\n│[A]nnouncements\n│[Q]uit\n└──────┘\n");
  EXPECT_EQ(s.wait(), "[A]nnouncements.\n[Q]uit.\nKeys: A, Q.\n");
  EXPECT_EQ(s.wait(), "");  // an ignored key: nothing new to say
  s.show("\x1B[2JFirst page\n\n\n   [D]own  [E]nd");
  // The last line lists the keys already: no keys line.
  EXPECT_EQ(s.wait(), "\nFirst page.\n\n[D]own  [E]nd.\n");
  s.show("\x1B[2JFirst page\n\n\n   [D]own  [E]nd");
  EXPECT_EQ(s.wait(), "\nFirst page.\n\n[D]own  [E]nd.\n");  // shown again: said again
}

TEST(PlainOutput, LinesAreSaidInTheReadingsSpokenForms) {
  Session s;
  s.show("\x1B[2JThe BBS of the month\n");
  EXPECT_EQ(s.wait(), "The board of the month.\n");
}

TEST(PlainOutput, TheNoteOfAScreenIsSaidInsteadOfWhatItDraws) {
  Session s;
  console::ScreenNote menu;
  menu.known = true;
  menu.words = {"The menu of Caf\x82 Row."};
  menu.entries = {{"A", "About"}, {"Q", "Quit!"}};
  menu.keys = "Keys: A, Q";
  s.out->note(menu);
  s.show("\x1B[2J┌──────┐\n│[A]bout\n│[Q]uit\n└──────┘\n");
  EXPECT_EQ(s.wait(), "The menu of Café Row.\nA: About.\nQ: Quit!\nKeys: A, Q.\n");

  console::ScreenNote page;
  page.known = page.rows = true;
  page.words = {"Page 2 of 3, A Title."};
  page.hidden = {"[D]own  [E]nd", "A Title"};
  page.keys = "Keys: D next page.";
  s.out->note(page);
  s.out->aside("Saved to x.txt");
  s.show("\x1B[2J       A Title\nFirst line\n\n\n   [D]own  [E]nd");
  EXPECT_EQ(s.wait(), "\nSaved to x.txt.\n\nPage 2 of 3, A Title.\nFirst line.\nKeys: D next page.\n");

  console::ScreenNote picture;
  picture.known = true;
  picture.words = {"A castle.", "Call us."};
  picture.keys = "Any key goes on.";
  s.out->note(picture);
  s.show("\x1B[2J▓▓▓ C A S T L E ▓▓▓\n");
  EXPECT_EQ(s.wait(), "\nA castle.\nCall us.\nAny key goes on.\n");
}

TEST(PlainOutput, ProseRowsReadAsParagraphsAndOneGoingOnPastThePageEndsInAnEllipsis) {
  Session s;
  console::ScreenNote page;
  page.known = page.rows = page.prose = true;
  page.words = {"Page 1 of 2, A Title."};
  s.out->note(page);
  s.show("\x1B[2JThe lake froze over on the thirtieth of November, a full week ahead of\n"
         "what the old-timers at the bait shop had bet.\n\n"
         "It has been a strange and busy year out there on the wires, and half\n"
         "the callers now connect at speeds that would have sounded like\n");
  EXPECT_EQ(s.wait(),
            "Page 1 of 2, A Title.\n"
            "The lake froze over on the thirtieth of November, a full week ahead of what the "
            "old-timers at the bait shop had bet.\n\n"
            "It has been a strange and busy year out there on the wires, and half the callers now "
            "connect at speeds that would have sounded like...\n");
}

TEST(PlainOutput, APopUpWithANoteReadsAsTheNoteAndClosingItRepeatsTheKeys) {
  Session s;
  console::ScreenNote page;
  page.known = page.rows = true;
  page.keys = "Keys: D next page.";
  s.out->note(page);
  s.show("\x1B[2JThe page's own line\n");
  s.wait();
  uint8_t covered[2 * 30 * 3];
  s.model.save_region(5, 1, 34, 3, covered);
  console::ScreenNote help;
  help.known = true;
  help.words = {"Help, in words."};
  help.keys = "Any key closes the help.";
  s.out->window_note(help);
  s.model.set_window(5, 1, 34, 3);
  s.model.window_write(cp437("║ [U] = Page Up ║"));
  EXPECT_EQ(s.wait(), "\nHelp, in words.\nAny key closes the help.\n");
  s.model.restore_region(5, 1, 34, 3, covered);
  EXPECT_EQ(s.wait(), "\nKeys: D next page.\n");
  // A pop-up written later without a note reads as its glyphs again.
  s.model.set_window(5, 1, 34, 3);
  s.model.window_write(cp437("║ [U] = Page Up ║"));
  EXPECT_EQ(s.wait(), "\n[U] = Page Up.\n");
}

TEST(PlainOutput, AOneLineNoticeReadsAsItsLineAndPuttingItBackSaysTheKeysAgain) {
  // As a remote session's idle and time notices are drawn: one row of a window over the page.
  Session s;
  console::ScreenNote page;
  page.known = page.rows = true;
  page.words = {"Page 1 of 2, A Title."};
  page.keys = "Keys: D next page, L last page, Escape leave.";
  s.out->note(page);
  s.show("\x1B[2JThe page's own line\n");
  s.wait();
  uint8_t covered[2 * 60];
  s.model.save_region(10, 12, 69, 12, covered);
  s.model.set_window(10, 12, 69, 12);
  s.model.clear_window();
  s.model.window_write(" Are you still there? Hit any key to continue reading.");
  EXPECT_EQ(s.wait(), "\nAre you still there? Hit any key to continue reading.\n");
  s.model.restore_region(10, 12, 69, 12, covered);
  EXPECT_EQ(s.wait(), "\nKeys: D next page, L last page, Escape leave.\n");
}

TEST(PlainOutput, ANewScreenIsToldByTheModelsClearsNotByTheBytes) {
  Session s;
  s.show("\x1B[2JOne\n");
  s.wait();
  s.model.feed("\x1B[2JTwo\n");  // the clear reaches the model only, as by a window copy
  EXPECT_EQ(s.wait(), "\nTwo.\n");
  s.out->stream("\x1B[2J");  // and bytes alone say nothing
  EXPECT_EQ(s.wait(), "");
}

TEST(PlainOutput, APopUpReadsAsItsTextAndClosingItRepeatsTheKeys) {
  Session s;
  s.show("\x1B[2JPage text that stays under the window\n\n   [D]own  [E]nd");
  s.wait();
  console::Grid under = s.model.cells();
  uint8_t saved[2 * 30 * 3];
  s.model.save_region(5, 1, 34, 3, saved);
  s.model.set_window(5, 1, 34, 3);
  s.model.clear_window();
  s.model.window_write(cp437("\n\r  Hit any key to continue."));
  EXPECT_EQ(s.wait(), "\nHit any key to continue.\n");
  s.model.restore_region(5, 1, 34, 3, saved);
  ASSERT_EQ(s.model.cells(), under);
  EXPECT_EQ(s.wait(), "\nKeys: D, E.\n");
}

TEST(PlainOutput, KeysTypedIntoAFieldEchoOnOneLine) {
  Session s;
  s.show("\x1B[2JA page\n");
  s.wait();
  s.model.set_window(10, 5, 50, 9);
  s.model.clear_window();
  s.model.window_write(cp437("\n\r  Save this article as :\n\r  "));
  EXPECT_EQ(s.wait(), "\nSave this article as :\n");
  for (char c : std::string("ab")) s.model.window_put(static_cast<uint8_t>(c));
  EXPECT_EQ(s.wait(), "ab");  // typed ahead: both at once
  s.model.window_put('c');
  EXPECT_EQ(s.wait(), "c");
  s.model.window_put('\b');
  s.model.window_write(" \b");  // what the dialog does for BS
  EXPECT_EQ(s.wait(), "\b \b");
  s.model.window_put(' ');
  EXPECT_EQ(s.wait(), " ");
  s.model.window_put(0x82);
  EXPECT_EQ(s.wait(), "é");
  s.show("\x1B[2JNext screen\n");
  EXPECT_EQ(s.wait(), "\n\nNext screen.\n");  // the echo line ends first
}

TEST(PlainOutput, CallersGetCrLfAndAsciiAndNeverAnEscape) {
  Session s({.ascii = true, .crlf = true});
  s.show("\x1B[2J\x1B[1;33;44m╔══╗\n║[A]bout║\n║Café [Q]uit║\n╚══╝\n");
  s.model.window_write("\a");
  s.out->bell();
  std::string out = s.wait();
  EXPECT_EQ(out, "[A]bout.\r\nCafe [Q]uit.\r\nKeys: A, Q.\r\n\a");
  s.show("\x1B[2J\x1B[5;31mBlinking red text\x1B[0m\n");
  out = s.wait();
  EXPECT_EQ(out, "\r\nBlinking red text.\r\n");
  for (const std::string& w : s.writes) EXPECT_EQ(w.find('\x1B'), std::string::npos);
}

TEST(PlainOutput, AScreenPutBackReadsInFullUnlessItIsTheOneUnderAPopUp) {
  Session s;
  s.show("\x1B[2JThe menu\n[A]bout\n[Q]uit");
  s.wait();
  ScreenModel menu = s.model;
  // A window over the menu, given back: only the keys again.
  s.model.set_window(1, 5, 80, 6);
  s.model.window_write(cp437("Find: lighthouse"));
  s.wait();
  s.model = menu;
  s.out->screen_restored(s.model);
  EXPECT_EQ(s.wait(), "\nKeys: A, Q.\n");
  // A page read from the window, then the menu put back over it: the menu in full.
  s.show("\x1B[2JA page of the article\n   [D]own  [E]nd");
  s.wait();
  s.model = menu;
  s.out->screen_restored(s.model);
  EXPECT_EQ(s.wait(), "\nThe menu.\n[A]bout.\n[Q]uit.\nKeys: A, Q.\n");
}

TEST(PlainOutput, AfterAnotherProgramWroteToTheScreenItIsSaidAgainInFull) {
  Session s;
  s.show("\x1B[2JA page\n   [D]own  [E]nd");
  s.wait();
  s.out->forget();  // a file transfer went over the line
  EXPECT_EQ(s.wait(), "\nA page.\n[D]own  [E]nd.\n");
}

TEST(PlainOutput, FinishSaysOnlyAScreenNotYetHeard) {
  Session s;
  s.show("\x1B[2JLast screen\n");
  s.wait();
  s.show("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");  // scrolled off on the way out
  s.out->finish(s.model);
  EXPECT_EQ(s.writes.size(), 1u);
  Session t;
  t.show("\x1B[2JNever waited on\n");
  t.out->finish(t.model);
  ASSERT_EQ(t.writes.size(), 1u);
  EXPECT_EQ(t.writes[0], "Never waited on.\n");
}

}  // namespace
