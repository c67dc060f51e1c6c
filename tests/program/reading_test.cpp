// The page prompt and the reading loops.
#include <gtest/gtest.h>

#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"
#include "issue/keys.h"
#include "reader/reading.h"

namespace {

using harness::kEsc;
using harness::run;
using harness::run_fn;

using harness::kPrompt;
using harness::shows_page;

// One row of the table: the keys typed at the prompt of zero-based `page` out of `count`, and the
// answer they must give. An answer from 0 to count - 1 is the page to show, `count` itself means
// past the last page, -1 is ESC and -2 is F2.
struct PromptCase {
  const char* name;
  int16_t page, count;
  // Each string is one batch, handed over at one wait, so "xd" is two keys typed together while
  // {"x", "d"} would be two separate waits.
  std::vector<std::string> keys;
  int16_t expected;
};

class PagePrompt : public testing::TestWithParam<PromptCase> {};

TEST_P(PagePrompt, AnswersThePageToShowNext) {
  const PromptCase& c = GetParam();
  issue::quick_mode = 0;
  // 99 is no case's expected answer, so a prompt that never returned one cannot pass by luck.
  int16_t answer = 99;
  auto r = run_fn([&] { answer = reader::page_prompt(c.page, c.count); }, c.keys);
  EXPECT_EQ(answer, c.expected);
  EXPECT_EQ(r.bytes, harness::as_sent(kPrompt));  // printed once, whatever was ignored
}

// In the last case x and d arrive together: x is ignored and the d behind it is dropped, so b
// decides and gives 0. Had the d been kept, the answer would be 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, PagePrompt,
    testing::Values(
        PromptCase{"d_next", 0, 10, {"d"}, 1}, PromptCase{"D_next", 4, 10, {"D"}, 5},
        PromptCase{"pgdn_next", 4, 10, {harness::kPgDn}, 5},
        PromptCase{"u_previous", 3, 10, {"u"}, 2},
        PromptCase{"u_on_first_page", 0, 10, {"U"}, 0},
        PromptCase{"pgup_on_first_page", 0, 10, {harness::kPgUp}, 0},
        PromptCase{"b_first", 5, 10, {"b"}, 0}, PromptCase{"home_first", 5, 10, {harness::kHome}, 0},
        PromptCase{"l_last", 5, 10, {"L"}, 9}, PromptCase{"end_last", 5, 10, {harness::kEnd}, 9},
        PromptCase{"d_past_last", 9, 10, {"d"}, 10},
        PromptCase{"pgdn_past_last", 9, 10, {harness::kPgDn}, 10},
        PromptCase{"one_page_l", 0, 1, {"l"}, 0}, PromptCase{"one_page_b", 0, 1, {"B"}, 0},
        PromptCase{"one_page_d", 0, 1, {"d"}, 1}, PromptCase{"esc_leaves", 4, 10, {kEsc}, -1},
        PromptCase{"f2_saves", 4, 10, {harness::kF2}, -2},
        PromptCase{"ignored_then_d", 4, 10, {"x", harness::ext(63), harness::kAltX, " ", "d"}, 5},
        PromptCase{"typed_ahead_is_discarded", 4, 10, {"xd", "b"}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Had PgDn been obeyed from page 3, the answer would be 4 with later batches unread; only the
// final u ends the prompt, giving 2.
TEST(PagePrompt, QuickModeSwallowsEveryExtendedKey) {
  issue::quick_mode = 1;
  int16_t answer = 99;
  auto r = run_fn([&] { answer = reader::page_prompt(3, 10); },
                  {harness::kF1, harness::kF2, harness::kPgDn, harness::kPgUp, harness::kHome,
                   harness::kEnd, "u"});
  // The flag is global, so it is put back before the checks for the tests that run after this one.
  issue::quick_mode = 0;
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(r.batches_used, 7);
  for (const auto& f : r.frames) EXPECT_EQ(f.cells(), r.frames[0].cells());
}

TEST(ReadArticle, PagesForwardBackAndLeavesPastTheLastPage) {
  const issue::Article& a = *issue::find_item(issue::writers_block, 'C')->article;
  ASSERT_EQ(a.count, 3);
  // Frame i is the screen on which key i is awaited, so the page opened by "c", key 1, is in frame
  // 2. The second d follows l on the last page and leads back to the menu in frame 6.
  auto r = run({"/0"}, {"w", "c", "d", "u", "l", "d", "i"});
  ASSERT_EQ(r.frames.size(), 7u);
  EXPECT_TRUE(shows_page(r.frames[2], a.pages[0]));
  EXPECT_TRUE(shows_page(r.frames[3], a.pages[1]));
  EXPECT_TRUE(shows_page(r.frames[4], a.pages[0]));
  EXPECT_TRUE(shows_page(r.frames[5], a.pages[2]));
  EXPECT_TRUE(harness::shows(r.frames[6], issue::writers_block.menu));
}

TEST(ReadBulletin, PagesAndReturnsToPageOne) {
  auto r = run({"/0"}, {"n", "d", "L", kEsc, "i"});
  ASSERT_EQ(r.frames.size(), 5u);
  EXPECT_TRUE(shows_page(r.frames[1], issue::newsstand_news.pages[0]));
  EXPECT_TRUE(shows_page(r.frames[2], issue::newsstand_news.pages[1]));
  EXPECT_TRUE(
      shows_page(r.frames[3], issue::newsstand_news.pages[issue::newsstand_news.count - 1]));
  EXPECT_TRUE(harness::shows(r.frames[4], issue::page_one));
}

TEST(ReadBulletin, F2ShowsTheNoticeThenTheFirstPage) {
  // F2 is pressed after two d keys, so finding page 0 in frame 5 shows that the bulletin starts
  // over once x dismisses the notice.
  auto r = harness::run_from_page_one({"a", "d", "d", harness::kF2, "x", kEsc, "i"});
  ASSERT_EQ(r.frames.size(), 7u);
  std::string notice = r.frames[4].dump_text();
  EXPECT_NE(notice.find("NewsStand Information cannot"), std::string::npos);
  EXPECT_NE(notice.find("be saved to a file."), std::string::npos);
  EXPECT_NE(notice.find("Hit any key to continue. . ."), std::string::npos);
  // The mask keeps only the background bits, so the border's foreground colour and blink bit do
  // not matter here.
  EXPECT_EQ(r.frames[4].cell(5, 12).attr & 0x70, 0x40);   // red border
  EXPECT_EQ(r.frames[4].cell(8, 20).attr, 0x70);          // black on grey
  EXPECT_TRUE(shows_page(r.frames[5], issue::announcements.pages[0]));
}

}  // namespace
