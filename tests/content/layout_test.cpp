// The marks the compiler writes for the rows of a page of text: what a narrow reader reflows and
// what it keeps.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/layout.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string_view> rows;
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
    {"verse keeps its lines",
     {"   Node one is a party I am never invited to.",
      "   I hear it through the wall: the same two notes",
      "   over and over, a door that will not open."},
     "LLL"},
    {"a table keeps its columns, its rule of several runs with it",
     {"TIME   BOARD                 SYSOP", "------ --------------------- -----",
      "01:00  The Inkwell           W. Brennan"},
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
    {"two blanks after a full stop are not columns",
     {"There is no review here.  Perhaps you would like to write one?"}, "L"},
    {"a centred line inside a conversation is not a title",
     {"   It's me.", "                            leonard? is that you?", "   Is it true?"},
     "LLL"},
    {"ornaments are rules", {"                                    * * *", "", "   ~ ~ ~"}, "R R"},
};

TEST(Layout, MarksEveryRowAsANarrowReaderShowsIt) {
  for (const Case& c : kCases) EXPECT_EQ(content::row_marks(c.rows), c.marks) << c.name;
}

}  // namespace
