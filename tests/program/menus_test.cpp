// The section menus: their keys, the submenu, single screens and hidden items.
#include <gtest/gtest.h>

#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"

namespace {

using harness::kEsc;
using harness::run;
using harness::shows;

// Written with CR LF, as it stands in the recorded stream, so it is not passed through as_sent.
const std::string kReset = "\x1B[0;m\r\n";

bool ends_with(const std::string& s, const std::string& tail) {
  // The size test comes first because the subtraction is unsigned and would wrap for a tail longer
  // than s.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct ReturnCase {
  const char* name;
  std::vector<std::string> keys;
  // The first entry is the screen before any key is used. The last key ends the program without
  // another wait, so a case has as many screens as keys: e, r, i shows Page One, the menu, Page
  // One.
  std::vector<issue::Screen> screens;  // what each wait shows
};

class MenuReturns : public testing::TestWithParam<ReturnCase> {};

TEST_P(MenuReturns, GoBackOneLevel) {
  const ReturnCase& c = GetParam();
  // With "/0" there are no opening screens to pass, so frame 0 is already Page One.
  auto r = run({"/0"}, c.keys);
  // A missing or extra wait stops the test here, before the loop indexes the frames.
  ASSERT_EQ(r.frames.size(), c.screens.size());
  for (size_t i = 0; i < c.screens.size(); ++i)
    EXPECT_TRUE(shows(r.frames[i], c.screens[i])) << "wait " << i;
  EXPECT_EQ(r.status, 0);
}

// Each case's name becomes part of a test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuReturns,
    testing::Values(
        ReturnCase{"r_returns_to_page_one", {"e", "r", "i"},
                   {issue::page_one, issue::editors_corner.menu, issue::page_one}},
        ReturnCase{"esc_returns_like_r", {"W", kEsc, "i"},
                   {issue::page_one, issue::writers_block.menu, issue::page_one}},
        ReturnCase{"submenu_esc_returns_to_its_section",
                   {"f", "a", kEsc, "R", "i"},
                   {issue::page_one, issue::fillers_travel.menu,
                    issue::fillers_travel_submenu.menu, issue::fillers_travel.menu,
                    issue::page_one}},
        ReturnCase{"submenu_r_returns_to_its_section",
                   {"f", "A", "r", "i"},
                   {issue::page_one, issue::fillers_travel.menu,
                    issue::fillers_travel_submenu.menu, issue::fillers_travel.menu}},
        ReturnCase{"ignored_keys_wait_again", {"h", "z", "9", harness::kF3, "i"},
                   {issue::page_one, issue::humor_and_fun.menu, issue::humor_and_fun.menu,
                    issue::humor_and_fun.menu, issue::humor_and_fun.menu}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Menus, InstantQuitFromASectionSkipsTheClosing) {
  for (const char* key : {"i", "I"}) {
    auto r = run({"/0"}, {"e", key});
    EXPECT_EQ(r.status, 0);
    // The stream stops at the menu and one line end, so neither a closing screen nor the reset was
    // written after it.
    EXPECT_TRUE(ends_with(r.bytes, harness::as_sent(issue::editors_corner.menu) + "\r\n")) << key;
  }
}

TEST(Menus, QuitFromTheSubmenuRunsTheClosingAndResetsOnce) {
  auto r = run({"/0"}, {"f", "a", "q", "k"});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.frames.empty());
  EXPECT_TRUE(shows(r.frames.back(), issue::closing_screen_3));
  EXPECT_TRUE(ends_with(r.bytes, harness::as_sent(issue::closing_screen_3) + "\r\n" + kReset));
  // Two menu levels are left on the way out. If each wrote its own reset, the stream would end in
  // two, and the check above would still pass.
  EXPECT_FALSE(ends_with(r.bytes, kReset + kReset));
}

TEST(Menus, AdvertisementsSkipTheLetterI) {
  // J is the advertisement after H, and I ends the program from the advertisements' menu.
  const issue::MenuItem* j = issue::find_item(issue::bbs_newsstand_ads, 'J');
  // Stops the test before j->screen is read through a null pointer.
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(issue::find_item(issue::bbs_newsstand_ads, 'I'), nullptr);
  // The lower-case j opens the item stored under J, x dismisses it, and i ends the program from
  // the menu. That makes four waits, with the advertisement third.
  auto r = run({"/0"}, {"b", "j", "x", "i"});
  ASSERT_EQ(r.frames.size(), 4u);
  EXPECT_TRUE(shows(r.frames[2], j->screen));
  EXPECT_TRUE(shows(r.frames[3], issue::bbs_newsstand_ads.menu));
  EXPECT_EQ(r.status, 0);
}

TEST(Menus, EveryItemOfEverySectionOpens) {
  // The travel submenu is not listed, as it has no key on Page One; it is met as an item of its
  // section.
  const issue::Section* sections[] = {
      &issue::bbs_newsstand_ads, &issue::editors_corner, &issue::fillers_travel,
      &issue::humor_and_fun,     &issue::roundabout,     &issue::some_reviews,
      &issue::views_and_news,    &issue::writers_block};
  for (const issue::Section* s : sections) {
    for (int i = 0; i < s->item_count; ++i) {
      const issue::MenuItem& item = s->items[i];
      // Stays 0 if no Page One entry leads to the section. The run would then send a zero byte,
      // and the checks below would fail.
      char page_one_key = 0;
      for (int e = 0; e < issue::page_one_entry_count; ++e)
        if (issue::page_one_entries[e].section == s) page_one_key = issue::page_one_entries[e].key;
      // The first Esc leaves the item and the second its section, so i is typed at Page One
      // whatever kind of item was opened.
      auto r = run({"/0"}, {std::string(1, page_one_key), std::string(1, item.key), kEsc, kEsc,
                            "i"});
      // Page One, the section menu and the item itself are the first three waits, which makes the
      // item frame 2.
      ASSERT_GE(r.frames.size(), 3u) << s->name << " " << item.key;
      switch (item.kind) {
        case issue::ItemKind::single_screen:
          EXPECT_TRUE(shows(r.frames[2], item.screen)) << s->name << " " << item.key;
          break;
        case issue::ItemKind::submenu:
          EXPECT_TRUE(shows(r.frames[2], item.submenu->menu)) << s->name << " " << item.key;
          break;
        case issue::ItemKind::article: {
          // The first page, then the prompt on the line below.
          std::string text = r.frames[2].dump_text();
          EXPECT_NE(text.find("<D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article"),
                    std::string::npos)
              << s->name << " " << item.key;
          break;
        }
      }
    }
  }
}

TEST(Menus, HiddenItemsOpenAllTheSame) {
  struct Hidden {
    std::string section_key, item_key, words;
  };
  for (const Hidden& h : {Hidden{"r", "d", "Not this month!"},
                          Hidden{"s", "d", "There is no review here."},
                          Hidden{"s", "e", "There is no review here."},
                          Hidden{"s", "F", "There is no review here."}}) {
    auto r = run({"/0"}, {h.section_key, h.item_key, kEsc, kEsc, "i"});
    // Page One, the menu, the item, the menu and Page One again; a key the menu ignored would show
    // the menu in frame 2.
    ASSERT_EQ(r.frames.size(), 5u) << h.section_key << h.item_key;
    EXPECT_NE(r.frames[2].dump_text().find(h.words), std::string::npos)
        << h.section_key << h.item_key;
  }
}

TEST(Menus, AKeyTypedWhileAnAdvertisementIsDrawnDismissesIt) {
  // Both keys are in one batch, so x is already waiting when the advertisement is drawn and is
  // taken as its dismissal. Frame 2 is therefore the menu again.
  auto r = run({"/0"}, {"b", "ax", "i"});
  ASSERT_EQ(r.frames.size(), 3u);  // the advertisement never waited
  EXPECT_TRUE(shows(r.frames[2], issue::bbs_newsstand_ads.menu));
}

TEST(Menus, AFunctionKeyDismissesAScreenAndItsScanCodeIsDiscarded) {
  // The zero byte dismisses the advertisement; the scan code that follows (Insert's 82 is "R",
  // PgDn's 81 is "Q") is discarded before the menu reads again.
  for (const std::string& key : {harness::ext(82), harness::kPgDn}) {
    auto r = run({"/0"}, {"b", "a", key, "i"});
    ASSERT_EQ(r.frames.size(), 4u);
    EXPECT_TRUE(shows(r.frames[3], issue::bbs_newsstand_ads.menu));
    // Shows that i ended the run; had the script run dry, the reason would be end_of_input.
    EXPECT_EQ(r.reason, console::ExitReason::quit);
  }
}

}  // namespace
