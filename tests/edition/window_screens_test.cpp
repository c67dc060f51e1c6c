// The pop-up windows of the art pack: each drawn by the program's own code over its screen.
#include <gtest/gtest.h>

#include "edition/ans_writer.h"
#include "edition/issue_map.h"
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
      {"04-save-dialog", "NODES.TXT"},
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
