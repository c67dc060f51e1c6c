// Extended keys and the F1 help window.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"
#include "popups/help.h"

namespace {

using harness::kEsc;
using harness::kF1;

// The help page a frame shows in the window at columns 17-65, rows 4-20, or "".
std::string help_rows(const console::ScreenModel& m) {
  std::string out;
  for (int row = 4; row <= 20; ++row)
    for (int col = 17; col <= 65; ++col) out += static_cast<char>(m.cell(row, col).ch);
  return out;
}

struct HelpCase {
  const char* name;
  std::vector<std::string> before;  // keys that lead to the screen F1 is pressed on
  int page;
};

class HelpWindow : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpWindow, ShowsItsPageAndRestoresTheScreenExactly) {
  const HelpCase& c = GetParam();
  std::vector<std::string> keys = c.before;
  keys.push_back(kF1);
  keys.push_back("x");  // closes the help
  keys.push_back("i");
  auto r = harness::run_from_page_one(keys);
  size_t n = c.before.size();
  ASSERT_GE(r.frames.size(), n + 3);
  const console::ScreenModel& under = r.frames[n];
  const console::ScreenModel& help = r.frames[n + 1];
  const console::ScreenModel& after = r.frames[n + 2];
  EXPECT_EQ(help_rows(help), c.page == 1 ? popups::help_page_1 : popups::help_page_2);
  EXPECT_EQ(help.cell(4, 17).attr, 0x30);  // black on cyan
  EXPECT_EQ(help.cell(20, 65).attr, 0x30);
  // The window's 18th row keeps what lay under it; nothing outside the window changed.
  for (int col = 17; col <= 65; ++col) EXPECT_EQ(help.cell(21, col), under.cell(21, col));
  EXPECT_EQ(help.cell(3, 17), under.cell(3, 17));
  EXPECT_EQ(help.cell(4, 16), under.cell(4, 16));
  // Closed: the screen is exactly as before, and the caller waited again without a redraw.
  EXPECT_EQ(after.cells(), under.cells());
  EXPECT_EQ(r.bytes_at_wait[n + 2], r.bytes_at_wait[n]);
  EXPECT_EQ(r.batches_used, static_cast<int>(n) + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HelpWindow,
    testing::Values(HelpCase{"page_one", {}, 1}, HelpCase{"section_menu", {"e"}, 2},
                    HelpCase{"submenu", {"f", "a"}, 2}, HelpCase{"article_page", {"e", "a", "d"}, 2},
                    HelpCase{"bulletin_page", {"n"}, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// Each page's rows fill the window's 49 columns exactly: the window's wrap puts every row on a
// line of its own, so the box stands upright, its corners and sides in columns 18 and 64 of rows
// 5 to 19, and the rows above and below it blank. A row a character short or long would lean.
TEST(HelpWindow, ItsBoxStandsUprightInTheWindow) {
  for (const auto& [page, keys] : {std::pair{1, std::vector<std::string>{kF1}},
                                   std::pair{2, std::vector<std::string>{"e", kF1}}}) {
    std::vector<std::string> run_keys = keys;
    run_keys.insert(run_keys.end(), {"x", "i"});
    auto r = harness::run_from_page_one(run_keys);
    ASSERT_GT(r.frames.size(), keys.size());
    const console::ScreenModel& m = r.frames[keys.size()];
    for (int row = 5; row <= 19; ++row) {
      const uint8_t left = row == 5 ? 0xC9 : row == 19 ? 0xC8 : 0xBA;
      const uint8_t right = row == 5 ? 0xBB : row == 19 ? 0xBC : 0xBA;
      EXPECT_EQ(m.cell(row, 18).ch, left) << "page " << page << " row " << row;
      EXPECT_EQ(m.cell(row, 64).ch, right) << "page " << page << " row " << row;
    }
    for (int col = 17; col <= 65; ++col) {
      EXPECT_EQ(m.cell(4, col).ch, ' ') << "page " << page;
      EXPECT_EQ(m.cell(20, col).ch, ' ') << "page " << page;
    }
  }
}

TEST(HelpWindow, AKeyThatClosesItOnlyClosesIt) {
  // A function key closing the help leaves its scan code waiting, and the caller discards it:
  // F10's 68 is "D", PgDn's 81 is "Q", F2's 60 would be a save.
  for (const std::string& closer : {harness::ext(68), harness::kPgDn, harness::kF2}) {
    auto r = harness::run_from_page_one({"e", "a", kF1, closer, kEsc, "i"});
    ASSERT_EQ(r.frames.size(), 6u);
    EXPECT_EQ(r.frames[4].cells(), r.frames[2].cells());  // same page, no dialog
    EXPECT_TRUE(harness::shows(r.frames[5], issue::editors_corner.menu));
  }
  // In a menu PgDn's "Q" must not start the closing screens.
  auto r = harness::run_from_page_one({"e", kF1, harness::kPgDn, "r", "i"});
  ASSERT_EQ(r.frames.size(), 5u);
  EXPECT_TRUE(harness::shows(r.frames[3], issue::editors_corner.menu));
  EXPECT_TRUE(harness::shows(r.frames[4], issue::page_one));
}

TEST(HelpWindow, TheKeyThatClosesItMayBeTypedAhead) {
  auto r = harness::run_from_page_one({kF1 + "x", "i"});
  EXPECT_EQ(r.frames.size(), 2u);  // Page One, then Page One again: the help never waited
  EXPECT_EQ(r.batches_used, 2);
}

uint8_t* no_memory(size_t) { return nullptr; }

TEST(HelpWindow, WithoutMemoryTheHelpStillShowsAndStaysUntilTheNextScreen) {
  popups::BufferAllocator saved = popups::help_buffer_allocator;
  popups::help_buffer_allocator = no_memory;
  auto r = harness::run_from_page_one({kF1, "x", "e", "r", "i"});
  popups::help_buffer_allocator = saved;
  ASSERT_EQ(r.frames.size(), 5u);
  EXPECT_EQ(help_rows(r.frames[1]), popups::help_page_1);
  EXPECT_EQ(help_rows(r.frames[2]), popups::help_page_1);  // not restored
  EXPECT_TRUE(harness::shows(r.frames[3], issue::editors_corner.menu));
  EXPECT_TRUE(harness::shows(r.frames[4], issue::page_one));
}

TEST(HelpWindow, QuickModeShowsNoHelpAndLeaksNoScanCode) {
  auto r = harness::run({"/0"}, {kF1, "e", kF1, "r", "i"});
  ASSERT_EQ(r.frames.size(), 5u);
  EXPECT_EQ(r.frames[1].cells(), r.frames[0].cells());
  EXPECT_TRUE(harness::shows(r.frames[2], issue::editors_corner.menu));
  EXPECT_EQ(r.frames[3].cells(), r.frames[2].cells());
}

TEST(ExtendedKey, AnswersByScanCode) {
  struct Case {
    int scan;
    uint8_t answer;
  };
  issue::quick_mode = 0;
  for (Case c : {Case{60, 60}, Case{61, 61}, Case{62, 62}, Case{71, 71}, Case{73, 73}, Case{79, 79},
                 Case{81, 81}, Case{63, 0}, Case{45, 0}, Case{94, 0}, Case{72, 0}, Case{133, 0}}) {
    uint8_t answer = 255;
    harness::run_fn([&] { answer = popups::extended_key(2); },
                    {std::string(1, static_cast<char>(c.scan))});
    EXPECT_EQ(answer, c.answer) << c.scan;
  }
}

}  // namespace
