// A page of text laid out for a narrow screen from its rows' marks.
#include <gtest/gtest.h>

#include <string>

#include "console/screen_model.h"
#include "edition/html_reading.h"

namespace {

// Turns a page into rows and lays them out as HTML by a string of marks, one character for each
// row in order. Text pages pass a blank screen model; the picture test passes one that has already
// been fed the same bytes. Results are compared as whole strings, so spacing and line ends count
// too.
std::string reading(std::string_view page, std::string_view marks) {
  console::ScreenModel shown;
  return edition::html_reading(edition::page_rows(page, shown), marks);
}

struct Case {
  const char* name;
  const char* page;  // as the issue holds it: a clear, then lines
  const char* marks;
  const char* html;
};

// Indents come out as column counts: in the first case the text starts at 2 and its first line
// hangs back by 2. Exact rows lose their shared indent and are padded to the widest, here 17
// characters. In the last case, wrapping at 80 would put the L on the stray star instead of
// "next".
const Case kCases[] = {
    {"a paragraph runs on as one, its hanging indent kept",
     "\x1B[2J* Lost your place at the\n  right arrow gives it back.\n", "Pp",
     "<p style=\"--i:2;--h:-2;\">* Lost your place at the right arrow gives it back.</p>\n"},
    {"kept lines stay lines, each with its indent",
     "\x1B[2J   Node one is a party.\n   I hear it through the wall.\n", "LL",
     "<p class=\"l\"><span style=\"--i:3;\">Node one is a party.</span>"
     "<span style=\"--i:3;\">I hear it through the wall.</span></p>\n"},
    {"exact rows keep their columns from the block's left edge, escaped",
     "\x1B[2J  TIME   BOARD\n  01:00  Mrs. & Mr.\n", "FF",
     "<pre class=\"f\">TIME   BOARD     \n01:00  Mrs. &amp; Mr.\n</pre>\n"},
    {"a title, a rule, a heading; blank rows and rows past the marks are left out",
     "\x1B[2J        Title\n=====\n\nTHE END\nprompt\n", "CR H",
     "<p class=\"c\">Title</p>\n<hr>\n<h3>THE END</h3>\n"},
    {"a line of 81 characters is one row, whole",
     "\x1B[2J" "01234567890123456789012345678901234567890123456789012345678901234567890123456789*\nnext\n",
     "FL",
     "<pre class=\"f\" tabindex=\"0\">01234567890123456789012345678901234567890123456789012345678901234567890123456789*\n</pre>\n"
     "<p class=\"l\"><span>next</span></p>\n"},
};

TEST(HtmlReading, LaysOutEachKindOfRowAsItReads) {
  for (const Case& c : kCases) EXPECT_EQ(reading(c.page, c.marks), c.html) << c.name;
}

TEST(HtmlReading, APictureIsReadFromTheRowsItDraws) {
  console::ScreenModel shown;
  shown.feed("\x1B[2J\x1B[3;5H\x1B[1;33mHello");
  auto rows = edition::page_rows("\x1B[2J\x1B[3;5H\x1B[1;33mHello", shown);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(edition::row_words(rows[2]), "Hello");
  // Two blank marks skip rows 1 and 2, and column 5 becomes an indent of 4.
  EXPECT_EQ(edition::html_reading(rows, "  P"), "<p style=\"--i:4;\"><span class=\"fe\">Hello</span></p>\n");
}

}  // namespace
