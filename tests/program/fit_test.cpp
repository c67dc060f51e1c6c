// The whole issue on a terminal of 24 rows: every screen it shows, from the opening to the
// closing screens with the pop-ups between, is the 80x25 screen less one row; that row is a
// blank one on every screen that has one (a row of coloured blanks where there is no other), and
// never the cursor's while another blank row is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/row_fit.h"
#include "console/terminal.h"
#include "harness.h"
#include "support/mini_xterm.h"
#include "tour.h"

namespace {

using console::kRows;
using Palette = console::render::Palette;

// A row of blanks on black, which shows nothing.
bool has_blank_row(const console::Grid& cells, int except_row) {
  for (int r = 1; r <= kRows; ++r)
    if (r != except_row && console::fit::loss(cells, r) == 0) return true;
  return false;
}

// A row without a glyph, in whatever background.
bool glyphless(const console::Grid& cells, int row) {
  for (int c = 0; c < console::kCols; ++c) {
    uint8_t ch = cells[static_cast<size_t>((row - 1) * console::kCols + c)].ch;
    if (ch != ' ' && ch != 0 && ch != 0xFF) return false;
  }
  return true;
}

bool has_glyphless_row(const console::Grid& cells, int except_row) {
  for (int r = 1; r <= kRows; ++r)
    if (r != except_row && glyphless(cells, r)) return true;
  return false;
}

TEST(Fit24, EveryScreenOfTheIssueLessOneBlankRow) {
  harness::Run run = harness::run({}, harness::tour_keys());
  ASSERT_EQ(run.status, 0);
  ASSERT_GT(run.frames.size(), 300u);
  for (Palette palette : {Palette::ansi16, Palette::mono}) {
    std::vector<std::string> writes;
    console::TerminalOutput out([&](std::string_view b) { writes.emplace_back(b); },
                                [] { return console::TerminalSize{80, 24}; }, palette);
    support::MiniXterm term(80, 24);
    int without_blank = 0;
    for (size_t i = 0; i < run.frames.size(); ++i) {
      const console::ScreenModel& frame = run.frames[i];
      const size_t before = writes.size();
      out.present(frame);
      ASSERT_LE(writes.size(), before + 1);
      if (writes.size() > before) term.feed(writes.back());
      const int left_out = out.left_out();
      ASSERT_EQ(support::differences(term, frame, {0, 0, left_out}, palette == Palette::mono), "")
          << "frame " << i;
      const int loss = console::fit::loss(frame.cells(), left_out);
      if (has_blank_row(frame.cells(), 0)) {
        EXPECT_EQ(loss, 0) << "frame " << i << ": row " << left_out << " is not blank";
      } else if (has_glyphless_row(frame.cells(), 0)) {
        // Only blanks in colour: one of those goes, no glyph lost.
        EXPECT_TRUE(glyphless(frame.cells(), left_out)) << "frame " << i;
      } else {
        ++without_blank;
      }
      if (left_out == frame.cursor_row()) {
        EXPECT_FALSE(has_blank_row(frame.cells(), frame.cursor_row()))
            << "frame " << i << ": the cursor's row left out beside another blank row";
      }
      EXPECT_EQ(term.row(), console::fit::shown_row(frame.cursor_row(), left_out)) << i;
      EXPECT_EQ(term.col(), frame.cursor_col()) << i;
    }
    // The credits screen is the issue's one screen without a blank row.
    EXPECT_EQ(without_blank, 1);
  }
}

}  // namespace
