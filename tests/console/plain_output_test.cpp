// The plain-lines output path: what it writes at each wait for a key.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/plain.h"
#include "plain_fixture.h"

namespace {

using namespace plain_fixture;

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

TEST(PlainOutput, APageReadsByItsLayoutAParagraphGoingOnOverleafEndsInAnEllipsis) {
  const std::string page_text =
      "\x1B[2JThe lake froze over on the thirtieth of November, a full week ahead of\n"
      "what the old-timers at the bait shop had bet.\n\n"
      "It has been a strange and busy year out there on the wires, and half\n"
      "the callers now connect at speeds that would have sounded like\n";
  Session s;
  console::ScreenNote page;
  page.known = page.rows = true;
  page.words = {"Page 1 of 2, A Title."};
  page.layout = "Pp Pp";
  page.goes_on = true;
  s.out->note(page);
  s.show(page_text);
  EXPECT_EQ(s.wait(),
            "Page 1 of 2, A Title.\n"
            "The lake froze over on the thirtieth of November, a full week ahead of what the "
            "old-timers at the bait shop had bet.\n\n"
            "It has been a strange and busy year out there on the wires, and half the callers now "
            "connect at speeds that would have sounded like...\n");
  // Lines of their own where the layout says so, and the page ending there.
  page.layout = "LL LL";
  page.goes_on = false;
  s.out->note(page);
  s.show(page_text);
  EXPECT_EQ(s.wait(),
            "\nPage 1 of 2, A Title.\n"
            "The lake froze over on the thirtieth of November, a full week ahead of,\n"
            "what the old-timers at the bait shop had bet.\n\n"
            "It has been a strange and busy year out there on the wires, and half,\n"
            "the callers now connect at speeds that would have sounded like.\n");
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

TEST(PlainOutput, APopUpsPartsTwoBlanksApartAreSentencesAPagesRowsKeepTheirTwoBlanks) {
  Session s;
  s.show("\x1B[2JIt froze.  Then it thawed  again\n");
  EXPECT_EQ(s.wait(), "It froze.  Then it thawed  again.\n");
  s.model.set_window(1, 5, 60, 5);
  s.model.window_write(cp437("Enter: search  Backspace: rub out  ESC: close"));
  EXPECT_EQ(s.wait(), "\nEnter: search. Backspace: rub out. ESC: close.\n");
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
