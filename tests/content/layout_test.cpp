// The marks the compiler writes for the rows of a page of text: what a narrow reader reflows and
// what it keeps.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/layout.h"

namespace {

// One page, or part of one, and the marks it must get. The rows are given together because a mark
// depends on the neighbours: the same deep indent is a title's byline above a rule, but an
// ordinary kept line in the middle of a conversation.
struct Case {
  const char* name;
  // The views point into string literals, which last as long as the program, so the table owns no
  // text and nothing can dangle.
  std::vector<std::string_view> rows;
  // One character a row, in order, with a space for an empty row, so the string is as long as
  // `rows`. P begins a paragraph and p runs on from the row above; L is a line kept as it is, C a
  // centred title line, H a heading, R a rule or ornament, and F a row whose columns must stay
  // exact.
  const char* marks;
};

// Prose lines filled to the width (the next word would not have fitted) run on; short lines,
// columns and drawing keep theirs.
const std::vector<Case> kCases = {
    {"a title block and a filled paragraph",
     {"                         The Long Night of the Nodes",
      "                                by Ray Okafor",
      "==============================================================================",
      "",
      "At 10:14 on a Thursday night in November I typed a message into the",
      "regional chat echo from the Inkwell's local console and pressed the key",
      "that saves it."},
     "CCR Ppp"},
    {"a byline centred by eye belongs to the title block",
     {"                          The Shareware Honor System", "                            by Priya Natarajan",
      "=============================================================================="},
     "CCR"},
    {"verse keeps its lines",
     {"   Node one is a party I am never invited to.",
      "   I hear it through the wall: the same two notes",
      "   over and over, a door that will not open."},
     "LLL"},
    {"a table keeps its columns, its rule of several runs with it",
     {"TIME   BOARD                 SYSOP", "------ --------------------- -----",
      "01:00  The Inkwell           W. Brennan"},
     "FFF"},
    {"a board's description under its name and number reads as prose",
     {"Flint Point BBS   (419) 555-0284   2400",
      "    Greta Vik runs two nodes from her bait shop out on the point. Fishing",
      "    reports every morning, a chess ladder all winter."},
     "FPp"},
    {"a row of a table without a wide gap stays with the table",
     {"   Product:  Skylark 14.4 external data/fax modem", "   Maker:    Heronwood Data Products"},
     "FF"},
    {"a cell's text going on under its column stays with the table",
     {"Sat Dec  4   Gray Matters open house and cookie swap, Senior Center,",
      "             10 a.m. to noon. Bring a plate of cookies and a question.",
      "Mon Dec  6   Programmers' Guild, Lakeview Diner, 7 p.m."},
     "FFF"},
    {"a capture drawn with box characters is exact",
     {"   Msg #3117 of 3164     Conf: 14 - Aquarium", "   \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"},
     "FR"},
    {"a heading underlined, and one in capitals",
     {"1:00 A.M. -- THE PACK", "---------------------", "", "WHY THEY DO IT", ""},
     "HR H "},
    {"a list item's hanging indent runs on",
     {"* Lost your place at the DOS prompt? F3 types your last command back; the",
      "  right arrow gives it back a letter at a time, so you can change the end.",
      "* A long file listing scrolling off the screen? Most boards and terminal",
      "  programs stop it with Ctrl-S."},
     "PpPp"},
    {"each item of a numbered list begins its own line",
     {" 5. What is usually packed inside a file whose name ends in ZIP or ARC?",
      " 6. What is the list of every board in a mail network called?",
      " 2. One in the morning, back at a quarter past; and four to five for zone",
      "    mail hour."},
     "LLPp"},
    {"a number that starts a line of prose is not an item",
     {"DH: Mr. H., we are very sorry; the two words were mine, typed on October",
      "27. It is one word here and in Lou's list."},
     "Pp"},
    {"two blanks after a full stop are not columns",
     {"There is no review here.  Perhaps you would like to write one?"}, "L"},
    {"a centred line inside a conversation is not a title",
     {"   It's me.", "                            leonard? is that you?", "   Is it true?"},
     "LLL"},
    {"a chat's two columns each run on by themselves",
     {"                            i didn't think you'd be on. i thought i'd just",
      "                            leave a message. i read it in the regional",
      "                            echo that you were closing. is it true?",
      "   It's true. Movers at eight. I'm going to Linda's, in Arizona. There's",
      "   a little house out back she calls the casita. She says it has a jack."},
     "PppPp"},
    {"a captured message's quoted lines are exact",
     {"   RA> Snails eat the algae and the leftover food. They are the",
      "   RA> cleanup crew. Any aquarist with half a brain knows that."},
     "FF"},
    {"ornaments are rules", {"                                    * * *", "", "   ~ ~ ~"}, "R R"},
};

// Several cases come in pairs that hold a rule from both sides. "27." at the start of a row is p
// when the row above was filled and its sentence goes on, while " 5." and " 6." in a list each
// start a line of their own. In the chat, three rows at one indent and two at another give PppPp:
// the change of indent starts a new paragraph even though the text above it was running on. A
// change to one rule should be tried against the whole table.
TEST(Layout, MarksEveryRowAsANarrowReaderShowsIt) {
  // EXPECT_EQ lets the loop go on after a failure, so one run shows every case that a change has
  // upset, each by its name.
  for (const Case& c : kCases) EXPECT_EQ(content::row_marks(c.rows), c.marks) << c.name;
}

}  // namespace
