// The .ans art: a screen's end state drawn again as rows of text with full colour changes.
#include <gtest/gtest.h>

#include <cctype>

#include "console/screen_model.h"
#include "edition/ans_writer.h"
#include "edition/issue_map.h"

namespace {

constexpr const char* kStart = "\x1B[0m\x1B[2J\x1B[H";

TEST(Ans, ATinyScreenBecomesRowsWithFullColourChanges) {
  console::ScreenModel m;
  m.feed("\x1B[1;33;44mHi\x1B[0m there\r\n\r\n\x1B[5;31mx");
  // The pen changes only where a cell is drawn: CR and LF paint nothing.
  std::string expected = std::string(kStart) + "\x1B[0;1;33;44mHi\x1B[0;37;40m there\r\n" + "\r\n" +
                         "\x1B[0;5;31;40mx\r\n";
  for (int row = 4; row < 25; ++row) expected += "\r\n";
  expected += "\x1B[0;37;40m ";  // row 25 always draws a cell, so a viewer shows all 25 rows
  EXPECT_EQ(edition::ansi_screen(m), expected);
}

TEST(Ans, AFullRowWrapsByItselfAndBlanksOnColourAreKept) {
  console::ScreenModel m;
  m.feed("\x1B[46m" + std::string(80, ' '));  // a cyan band: 80 blanks that show
  m.feed("\x1B[0mx");
  std::string art = edition::ansi_screen(m);
  std::string band = "\x1B[0;37;46m" + std::string(80, ' ') + "\x1B[0;37;40mx\r\n";
  EXPECT_EQ(art.substr(0, std::string(kStart).size() + band.size()), kStart + band);
}

TEST(Ans, BytesAViewerWouldActOnAreStoredAsLookAlikes) {
  console::ScreenModel m;
  m.window_put(27);  // the arrow glyph, drawn straight into the cell
  m.window_put(26);
  m.window_put(4);   // the diamond is drawn as it is
  std::string art = edition::ansi_screen(m);
  EXPECT_EQ(art.substr(std::string(kStart).size(), 3), "<>\x04");
  EXPECT_EQ(art.find('\x1A'), std::string::npos);
}

TEST(Ans, SauceNamesThePageAndItsNumber) {
  const auto& pages = edition::issue_pages();
  for (const auto& p : pages) {
    if (p.stem != "02-long-night-of-the-nodes") continue;
    auto f = edition::sauce_for(p, 6, 1234);
    EXPECT_EQ(f.title, "The Long Night of the Nodes 7/30");
    EXPECT_EQ(f.group, "Quillpost Magazine");
    EXPECT_EQ(f.date, "19931201");
    EXPECT_EQ(f.file_size, 1234u);
    EXPECT_EQ(f.tinfo[0], 80);
    EXPECT_EQ(f.tinfo[1], 25);
    EXPECT_EQ(f.flags, 0x04);
    EXPECT_EQ(f.font, "IBM VGA");
    return;
  }
  FAIL() << "no page 02-long-night-of-the-nodes";
}

TEST(Ans, FileIdDizFitsTheFileListFormat) {
  std::string diz = edition::file_id_diz(318);
  int lines = 0;
  for (size_t start = 0, end; (end = diz.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    EXPECT_LE(end - start, 45u) << diz.substr(start, end - start);
    ++lines;
  }
  EXPECT_LE(lines, 10);
  EXPECT_NE(diz.find("318"), std::string::npos);
}

}  // namespace

// An article page's SAUCE author is the writer its byline names; the pages that name none are the
// editor's, the pictures the art desk's.
struct AuthorCase {
  const char* stem;
  const char* author;
};

class SauceAuthor : public testing::TestWithParam<AuthorCase> {};

TEST_P(SauceAuthor, IsTheWriterOfThePiece) {
  const AuthorCase& c = GetParam();
  for (const edition::IssuePage& p : edition::issue_pages()) {
    if (p.stem != c.stem) continue;
    for (size_t i = 0; i < p.screens.size(); ++i)
      EXPECT_EQ(edition::sauce_for(p, i, 0).author, c.author) << p.stem << " page " << i + 1;
    return;
  }
  ADD_FAILURE() << "no page " << c.stem;
}

INSTANTIATE_TEST_SUITE_P(
    Pack, SauceAuthor,
    testing::Values(AuthorCase{"02-long-night-of-the-nodes", "Ray Okafor"},
                    AuthorCase{"01-from-the-editors-desk", "Della Harmon"},
                    AuthorCase{"02-two-modems-and-a-station-wagon", "Bea Lindqvist"},
                    AuthorCase{"01-missing-megabyte", "Marty Szabo"},
                    AuthorCase{"02-top-ten-lists-from-the-back-room", "Sam Kettering"},
                    AuthorCase{"02-review-pagesmith-2-1", "Ed Kowalczyk"},
                    AuthorCase{"03-odds-ends-and-bytes", "Della Harmon"},
                    AuthorCase{"03-reader-mail", "Della Harmon"},
                    AuthorCase{"03-page-one", "Walt Brennan"}),
    [](const auto& p) {
      std::string name;
      for (char ch : std::string(p.param.stem)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(SauceAuthor, EveryWriterNamedInAnArticleIsInItsByline) {
  int credited = 0;
  for (const edition::IssuePage& p : edition::issue_pages()) {
    if (p.kind != edition::PageKind::article || p.writer.empty()) continue;
    std::string first(p.article->pages[0]);
    EXPECT_NE(first.find("by " + p.writer), std::string::npos) << p.stem;
    EXPECT_LE(p.writer.size(), 20u) << p.stem << ": longer than SAUCE's author field";
    ++credited;
  }
  EXPECT_GT(credited, 10);
}
