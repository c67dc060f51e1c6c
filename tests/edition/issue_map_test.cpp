// The issue laid out for the exporters: reading order, names, what each screen shows.
#include <gtest/gtest.h>

#include <set>

#include "edition/issue_map.h"
#include "edition/text_writer.h"
#include "issue/content.h"

namespace {

using edition::IssuePage;
using edition::PageKind;

// Checks the list of pages the exporters walk: the names made from titles, the number of screens
// of each kind, and the keys that join menus to their items. Most tests read the one list from
// edition::issue_pages(), where a key's target and a page's back link are indexes into that same
// list. The others check the text helpers alone, or render screens to look for what a reader would
// see.
TEST(IssueMap, SlugsAreShortFileNames) {
  struct Case {
    const char* text;
    const char* slug;
  };
  // A leading "The" or "A" goes only as a whole word, so "Theory" keeps its start. An apostrophe
  // vanishes without a gap, while a run such as " & " or ": " becomes one hyphen, and none is left
  // at either end.
  for (const Case& c : {Case{"The Long Night of the Nodes", "long-night-of-the-nodes"},
                        Case{"Editor's Corner", "editors-corner"},
                        Case{"Fillers & Travel", "fillers-travel"},
                        Case{"! Under Construction !", "under-construction"},
                        Case{"Review: Skylark 14.4 Modem", "review-skylark-14-4-modem"},
                        Case{"A Weekend in Port Calder", "weekend-in-port-calder"},
                        Case{"Theory", "theory"}, Case{"Caf\x82 ol\x82", "caf-ol"}})
    EXPECT_EQ(edition::slug(c.text), c.slug) << c.text;
}

TEST(IssueMap, EveryScreenHasOneNameAndTheNamesSortInReadingOrder) {
  std::vector<std::string> names;
  for (const IssuePage& p : edition::issue_pages())
    for (size_t i = 0; i < p.screens.size(); ++i)
      names.push_back(p.folder + "/" + edition::screen_stem(p, i));
  std::set<std::string> unique(names.begin(), names.end());
  // A repeated name collapses in the set, which then holds fewer than the list.
  EXPECT_EQ(unique.size(), names.size());
  // Strings compare byte by byte, so the order rests on zero-padded numbers: "03-" sorts before
  // "10-", but a bare "3-" would sort after it.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.front(), "00-opening/01-title");
  EXPECT_TRUE(unique.count("03-editors-corner/02-long-night-of-the-nodes-p07"));
  EXPECT_TRUE(unique.count("00-opening/03-page-one"));
  EXPECT_TRUE(unique.count("10-closing/03-closing-3"));
  EXPECT_EQ(names.back(), "11-windows/07-time-notice");  // the pop-ups follow the closing
}

TEST(IssueMap, HoldsEveryPageOfEveryArticleAndBulletinAndEveryMenu) {
  int articles = 0, article_screens = 0, bulletin_screens = 0, menus = 0, singles = 0;
  for (const IssuePage& p : edition::issue_pages()) {
    if (p.kind == PageKind::article) {
      ++articles;
      article_screens += static_cast<int>(p.screens.size());
      EXPECT_EQ(static_cast<int>(p.screens.size()), p.article->count);
    }
    if (p.kind == PageKind::bulletin) bulletin_screens += static_cast<int>(p.screens.size());
    if (p.kind == PageKind::menu) ++menus;
    if (p.kind == PageKind::single_screen) ++singles;
  }
  EXPECT_EQ(articles, 25);
  EXPECT_EQ(bulletin_screens, 9);
  EXPECT_EQ(menus, 9);     // eight sections and the submenu
  EXPECT_EQ(singles, 15);  // ten advertisements, five placeholders in the submenu
  int pages = 0;
  for (const IssuePage& p : edition::issue_pages())
    if (p.kind == PageKind::article) pages += p.article->count;
  EXPECT_EQ(article_screens, pages);
}

TEST(IssueMap, EveryArticleAndBulletinPageIsShownWithThePromptUnderIt) {
  int shown = 0;
  for (const IssuePage& p : edition::issue_pages()) {
    if (p.kind != PageKind::article && p.kind != PageKind::bulletin) continue;
    for (const std::string& screen : p.screens) {
      console::ScreenModel m = edition::render(screen);
      EXPECT_NE(m.dump_text().find("<D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article"),
                std::string::npos)
          << edition::describe(p);
      ++shown;
    }
  }
  // Without this, a list with no such pages would pass with nothing checked.
  EXPECT_GT(shown, 0);
}

TEST(IssueMap, MenusLeadToTheirItemsAndBack) {
  const auto& pages = edition::issue_pages();
  const IssuePage& one = pages[static_cast<size_t>(edition::page_one_index())];
  ASSERT_EQ(one.kind, PageKind::page_one);
  EXPECT_EQ(one.keys.size(), static_cast<size_t>(issue::page_one_entry_count) + 1);  // and Quit
  for (const auto& k : one.keys) {
    const IssuePage& t = pages[static_cast<size_t>(k.target)];
    // Quit leads to the closing, which is left out of the check for a way back.
    if (k.key == 'Q') {
      EXPECT_EQ(t.kind, PageKind::closing);
      continue;
    }
    EXPECT_EQ(t.back, edition::page_one_index()) << k.key;
    // Goes one level down: a submenu's own back link is checked here, but its keys are not
    // followed. A target without keys adds nothing.
    for (const auto& item : t.keys) {
      if (item.key == 'R') EXPECT_EQ(item.target, edition::page_one_index());
      else EXPECT_EQ(pages[static_cast<size_t>(item.target)].back, k.target);
    }
  }
}

TEST(Utf8Text, DropsEveryCarriageReturnAndGivesEveryByteItsGlyph) {
  EXPECT_EQ(edition::utf8_text("ab\r\r\n\xCD\x04\x0F\r\n"), "ab\n\u2550\u2666\u263C\n");
  // A lone carriage return does not break the line, so "b" lands as the 81st character of the same
  // row.
  EXPECT_EQ(edition::utf8_text(std::string(80, 'a') + "\r" + "b\r\r\n"),
            std::string(80, 'a') + "b\n");
  EXPECT_EQ(edition::utf8_of("\x01\x1A\xB0\xFF"), "\u263A\u2192\u2591\u00A0");
}

}  // namespace
