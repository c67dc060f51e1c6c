// The animated title: the replay draws exactly the picture, frame first, letters left to right,
// with short runs of ESC[s between the steps.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixture.h"
#include "issue/compiler/picture.h"
#include "issue/compiler/screen_check.h"
#include "issue/compiler/title.h"

namespace {

// Compiles title markup to bytes, runs them on a screen model and keeps the cells, cursor and
// colour left at the end; the replay is built from that end state alone. The tests then feed the
// replay to a fresh model to compare pictures, or count its save-cursor runs against the totals it
// reports. A compile error fails the test without stopping it.
content::FinalScreen drawn(const std::string& markup) {
  content::Diagnostics diags;
  content::Picture pic = content::compile_picture("title.pic", markup, diags);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
  content::ModelRun run = content::run_on_model(pic.bytes);
  return {run.model.cells(), run.model.cursor_row(), run.model.cursor_col(), run.model.stream_attr()};
}

// The frame spans columns 5 to 26: a corner, 20 bars, a corner. The last line also parks the
// cursor at 9,1 in colour 2 on 0, which is the 0x02 the replay must end with.
const char* const kSmallTitle =
    "{c 7/0}{cls}\\\n"
    "{c 9/0}{@2,5}╔{rep 20 ═}╗\\\n"
    "{@3,5}║{c 14/1}█▀▀ █ █{c 9/0}{@3,26}║\\\n"
    "{@4,5}║{c 14/1}█▄█ ▀▄▀{c 9/0}{@4,26}║\\\n"
    "{@5,5}╚{rep 20 ═}╝\\\n"
    "{c 15/0}{@7,8}Press a key{c 2/0}{@9,1}\\\n";

class ReplayPieces : public testing::TestWithParam<double> {};

TEST_P(ReplayPieces, DrawTheSamePictureAndEndTheSameWay) {
  content::FinalScreen s = drawn(kSmallTitle);
  content::TitleReplay r = content::replay_title(s, GetParam());
  content::ModelRun run = content::run_on_model(r.bytes);
  EXPECT_FALSE(run.scrolled);
  EXPECT_EQ(run.model.cells(), s.cells);
  EXPECT_EQ(run.model.cursor_row(), 9);
  EXPECT_EQ(run.model.cursor_col(), 1);
  EXPECT_EQ(run.model.stream_attr(), 0x02);
  EXPECT_TRUE(r.bytes.starts_with("\x1B[2J\x1B[0;37;40m\x1B[2J"));
}

INSTANTIATE_TEST_SUITE_P(Title, ReplayPieces, testing::Values(1.0, 1.3, 2.0, 4.5, 80.0));

TEST(Title, FrameFirstThenTheLettersFromLeftToRightThenTheText) {
  content::FinalScreen s = drawn(kSmallTitle);
  content::TitleReplay r = content::replay_title(s, 1.0);
  // Feed the replay and note the order in which cells change.
  console::ScreenModel m;
  std::vector<std::pair<int, int>> order;
  for (char c : r.bytes) {
    // Comparing the grid around every single byte gives the true drawing order. Cells that turn
    // blank are not noted, so clears leave no entry.
    console::Grid before = m.cells();
    m.feed(static_cast<uint8_t>(c));
    for (int i = 0; i < console::kCols * console::kRows; ++i)
      if (before[static_cast<size_t>(i)] != m.cells()[static_cast<size_t>(i)] && m.cells()[static_cast<size_t>(i)].ch != ' ')
        order.push_back({i / console::kCols + 1, i % console::kCols + 1});
  }
  // Ranks a cell by its final CP437 glyph, since it runs after the whole replay is fed: line
  // drawing 0 (╔ is 0xC9), blocks 1 (█ is 0xDB), anything else 2 (P is 0x50).
  auto kind = [&](std::pair<int, int> rc) {
    uint8_t ch = m.cell(rc.first, rc.second).ch;
    return (ch >= 0xB3 && ch <= 0xDA) ? 0 : (ch >= 0xDB && ch <= 0xDF) ? 1 : 2;
  };
  int last_kind = 0, last_block_col = 0;
  for (auto rc : order) {
    EXPECT_GE(kind(rc), last_kind) << rc.first << "," << rc.second;
    last_kind = kind(rc);
    if (last_kind == 1) {
      // Equal columns pass, because a letter is two rows high and both rows may change in one
      // column.
      EXPECT_GE(rc.second, last_block_col);
      last_block_col = rc.second;
    }
  }
  // Also fails when no cell was noted, as the loop would then have checked nothing.
  EXPECT_EQ(last_kind, 2);
}

TEST(Title, StepsArePacedByShortRunsOfSaveCursor) {
  content::TitleReplay r = content::replay_title(drawn(kSmallTitle), 1.0);
  std::vector<int> runs;
  for (size_t at = r.bytes.find("\x1B[s"); at != std::string::npos;) {
    int n = 0;
    // Moves only past a full match, so the offset can reach the end of the string but not pass it,
    // where compare would throw.
    while (r.bytes.compare(at, 3, "\x1B[s") == 0) {
      ++n;
      at += 3;
    }
    runs.push_back(n);
    at = r.bytes.find("\x1B[s", at);
  }
  ASSERT_EQ(static_cast<int>(runs.size()), r.steps);
  int threes = 0, total = 0;
  for (int n : runs) {
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 4);
    threes += n == 3;
    total += n;
  }
  EXPECT_GT(threes * 2, r.steps);
  EXPECT_EQ(total, r.pacing_sequences);
}

TEST(Title, LongerStepsMakeASmallerReplay) {
  content::FinalScreen s = drawn(kSmallTitle);
  EXPECT_GT(content::replay_title(s, 1.0).bytes.size(), content::replay_title(s, 3.0).bytes.size());
  EXPECT_GT(content::replay_title(s, 1.0).steps, content::replay_title(s, 3.0).steps);
}

TEST(Title, PacingRunsAreEvenedOutToTheirTotal) {
  struct Case {
    int steps, total;
  };
  for (Case c : {Case{783, 2423}, Case{783, 2200}, Case{10, 30}, Case{10, 40}, Case{10, 20}, Case{1, 3}}) {
    std::vector<int> runs = content::pacing_runs(c.steps, c.total);
    ASSERT_EQ(static_cast<int>(runs.size()), c.steps);
    int total = 0, threes = 0;
    for (int n : runs) {
      EXPECT_GE(n, 2) << c.steps << " steps, " << c.total;
      EXPECT_LE(n, 4) << c.steps << " steps, " << c.total;
      total += n;
      threes += n == 3;
    }
    EXPECT_EQ(total, c.total) << c.steps << " steps";
    // Threes must be the majority only when the average run is 2.9 to 3.1, tested in whole
    // numbers: 783 steps with 2423 give 242300, between 227070 and 242730. Ten steps with 40 need
    // all fours, so they are exempt.
    if (c.total * 100 <= c.steps * 310 && c.total * 100 >= c.steps * 290) {
      EXPECT_GT(threes * 2, c.steps) << c.steps << " steps, " << c.total;
    }
  }
  // No total: the runs as they come.
  EXPECT_EQ(content::pacing_runs(4, 0), (std::vector<int>{3, 3, 3, 2}));
}

TEST(Title, TheIssuesTitleIs15194BytesWith2423Saves) {
  const char* root = std::getenv("QP_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/issue/content/pictures/title.pic");
  ASSERT_TRUE(in) << "issue/content/pictures/title.pic is missing";
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string markup((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  content::TitleReplay r = content::replay_title(drawn(markup));
  // The size the opening screen is known by, exactly.
  EXPECT_EQ(r.bytes.size(), 15194u);
  EXPECT_EQ(r.pacing_sequences, 2423);
  // Each save is 3 bytes, so 7269 of 15194 bytes, about 0.48, are pacing.
  EXPECT_NEAR(3.0 * r.pacing_sequences / static_cast<double>(r.bytes.size()), 0.5, 0.1);
}

}  // namespace
