// The saved article writer: header, escape removal, line ends and the 80-column break.
#include <gtest/gtest.h>

#include "export/saved_article.h"
#include "harness.h"

namespace {

// Exports `pages` to a fresh file (with the header when asked) and returns the file's bytes.
std::string export_to_file(const std::vector<std::string>& pages, bool with_header = false) {
  harness::ScratchDir dir;
  std::string path = "article.txt";
  EXPECT_TRUE(saving::save_file.open(path));
  if (with_header) saving::write_header();
  for (const auto& p : pages) saving::export_page(p.c_str());
  EXPECT_TRUE(saving::save_file.close());
  return harness::read_file(path);
}

TEST(Export, ThePlaceholderPageIsStoredAsTheWorkedExampleSays) {
  std::string file = export_to_file(
      {"\x1B[2JNot this month!\n\nCheck back here next month to see what we'll do!\n\n.ed.\n"});
  EXPECT_EQ(file,
            "Not this month!\r\r\n\r\r\nCheck back here next month to see what we'll do!"
            "\r\r\n\r\r\n.ed.\r\r\n");
}

TEST(Export, TheHeaderIsStoredWithTextModeLineEnds) {
  std::string file = export_to_file({}, true);
  std::string line =
      "       \xCC\xCD\xCD\xCD\xCDThis article is Copyrighted (c) Quillpost Magazine"
      "\xCD\xCD\xCD\xCD\xB9";
  EXPECT_EQ(file, "\r\n" + line + "\r\n\r\n");
}

struct StripCase {
  const char* name;
  std::string page;
  std::string stored;
};

class Strip : public testing::TestWithParam<StripCase> {};

TEST_P(Strip, RemovesEscapeSequences) {
  EXPECT_EQ(export_to_file({GetParam().page}), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Strip,
    testing::Values(
        StripCase{"colour_inside_a_line", "A \x1B[1;33mword\x1B[0m here", "A word here"},
        StripCase{"cursor_moves", "\x1B[2J\x1B[10;5Hx\x1B[s\x1B[uy", "xy"},
        StripCase{"ends_inside_a_sequence", "text\x1B[1;3", "text"},
        StripCase{"ends_right_after_esc", "text\x1B", "text"},
        StripCase{"graphics_unchanged", "\xC9\xCD\xBB\x04\x0F", "\xC9\xCD\xBB\x04\x0F"},
        StripCase{"lone_cr_kept", "a\rb", "a\rb"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Export, LongLinesGetALoneCarriageReturn) {
  // The first line of a page breaks before its 81st character, later lines before their 80th,
  // since the counter also counts the LF that ended the line before.
  std::string first(81, 'a'), second(80, 'b');
  std::string file = export_to_file({first + "\n" + second + "\n"});
  std::string expected = std::string(80, 'a') + "\r" + "a" + "\r\r\n" + std::string(79, 'b') +
                         "\r" + "b" + "\r\r\n";
  EXPECT_EQ(file, expected);
  // A line of 79 characters after the first is not broken.
  EXPECT_EQ(export_to_file({"x\n" + std::string(78, 'c') + "\n"}),
            "x\r\r\n" + std::string(78, 'c') + "\r\r\n");
}

TEST(Export, PagesFollowEachOtherWithNothingBetween) {
  std::string file = export_to_file({"\x1B[2Jone\n", "\x1B[2Jtwo\n", "\x1B[2Jthree"}, true);
  std::string body = "one\r\r\ntwo\r\r\nthree";
  ASSERT_GE(file.size(), body.size());
  EXPECT_EQ(file.substr(file.size() - body.size()), body);
  EXPECT_EQ(file.size(), 73u + body.size());
}

TEST(Export, WritesThatFailAreReportedByClose) {
  ASSERT_TRUE(saving::save_file.open("/dev/full"));
  saving::write_header();
  saving::export_page("some text\n");
  EXPECT_FALSE(saving::save_file.close());
  EXPECT_FALSE(saving::save_file.is_open());
}

}  // namespace
