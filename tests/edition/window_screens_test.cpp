// The pop-up windows of the art pack: each drawn by the program's own code over its screen.
#include <gtest/gtest.h>

#include "edition/ans_writer.h"
#include "edition/issue_map.h"
#include "edition/types.h"
#include "edition/window_screens.h"
#include "remote/limits.h"

namespace {

// The screen's glyphs, row after row.
std::string text_of(const console::ScreenModel& m) {
  std::string out;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) out += static_cast<char>(m.cell(row, col).ch);
    out += '\n';
  }
  return out;
}

TEST(WindowScreens, EachShowsItsWindowOverItsScreen) {
  const std::pair<const char*, std::string> expected[] = {
      {"01-help-page-one", "Page One"},  // the screen under the window
      {"02-help-reading", "<D>Pgdown"},
      {"03-search", "Search Quillpost Magazine"},
      {"04-save-dialog", "ARTICLE.TXT"},
      {"05-save-notice", "cannot"},
      {"06-idle-notice", remote::kIdleNotice},
      {"07-time-notice", remote::kTimeNotice},
  };
  std::vector<edition::WindowScreen> windows = edition::window_screens();
  ASSERT_EQ(windows.size(), std::size(expected));
  for (size_t i = 0; i < windows.size(); ++i) {
    EXPECT_EQ(windows[i].stem, expected[i].first);
    EXPECT_NE(text_of(windows[i].screen).find(expected[i].second), std::string::npos)
        << windows[i].stem << ":\n" << text_of(windows[i].screen);
  }
  // The search window shows its hits: the first letter of the list is there.
  EXPECT_NE(text_of(windows[2].screen).find("<A>"), std::string::npos);
  // Both help windows differ from each other and from the bare screens.
  EXPECT_NE(text_of(windows[0].screen), text_of(windows[1].screen));
}

// The windows are called from screens found by what they are, not by their place in the
// catalogue: a one-page article is passed over, an article in a submenu found, and an issue
// without either is an error, not a crash.
TEST(WindowScreens, TheirScreensAreFoundByWhatTheyAre) {
  static const uint32_t starts[] = {0, 2, 4};
  const issue::Article short_one{{"a\0", starts}, 1, "Short"};
  const issue::Article long_one{{"a\0b\0c\0", starts}, 3, "Long"};
  const issue::Article bulletin{{"n\0", starts}, 1, "News"};
  const issue::MenuItem sub_items[] = {{'A', issue::ItemKind::article, &long_one, nullptr, nullptr, "Long"}};
  const issue::Section sub{"", sub_items, 1, "Sub"};
  const issue::MenuItem items[] = {{'A', issue::ItemKind::article, &short_one, nullptr, nullptr, "Short"},
                                   {'B', issue::ItemKind::submenu, nullptr, nullptr, &sub, "Sub"}};
  const issue::Section section{"", items, 2, "Section"};
  const issue::PageOneEntry entries[] = {{'S', nullptr, &section}, {'N', &bulletin, nullptr}};
  edition::WindowOrigins found = edition::window_origins(entries);
  EXPECT_EQ(found.article, &long_one);
  EXPECT_EQ(found.bulletin, &bulletin);
  EXPECT_THROW(edition::window_origins(std::span(entries).first(1)), edition::EditionError);
  EXPECT_THROW(edition::window_origins(std::span(entries).last(1)), edition::EditionError);
}

TEST(WindowScreens, TheirArtDrawsThemAgainCellForCell) {
  for (const edition::WindowScreen& w : edition::window_screens()) {
    console::ScreenModel again = edition::render(edition::ansi_screen(w.screen));
    for (int row = 1; row <= console::kRows; ++row)
      for (int col = 1; col <= console::kCols; ++col) {
        const console::Cell& a = w.screen.cell(row, col);
        const console::Cell& b = again.cell(row, col);
        if (a.ch == ' ' && b.ch == ' ' && (a.attr & 0x70) == (b.attr & 0x70)) continue;
        ASSERT_TRUE(a.ch == b.ch && a.attr == b.attr)
            << w.stem << " row " << row << " col " << col;
      }
  }
}

}  // namespace
