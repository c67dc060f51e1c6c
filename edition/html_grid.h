// A screen of the web edition as a grid of real text: 80x25 cells in the CGA colours, one CSS
// class per colour, links laid over the cells that open them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

namespace edition {

// A link laid over a run of cells of one row of a screen (1-based, inclusive); without `href`, a
// span of class `cls` (a prompt that only works with the script, say).
struct CellLink {
  int row, first, last;
  std::string href;
  std::string cls = {};
  bool inactive = false;  // an entry drawn as out of use (aria-disabled)
};

// The screen as a <pre> of rows, each run of one attribute a <span> of its classes, `links` as
// <a> elements over their cells. With a `label` (UTF-8) the screen is a picture of that name to
// a screen reader (role="img"), its rows hidden from speech and its links left to the lists of
// the page.
std::string html_grid(const console::ScreenModel& screen, const std::vector<CellLink>& links = {},
                      std::string_view id = {}, std::string_view label = {});

// What a screen shows as text (CP437): its rows' letters, signs and punctuation, art and runs of
// blanks as one space, rules of dashes or equals signs left out.
std::string visible_text(const console::ScreenModel& screen);

// The cells of the first label on the screen that starts with `start` (CP437), running on to
// where two blanks or a non-ASCII character end it; false when the screen does not show it.
bool find_label(const console::ScreenModel& s, const std::string& start, CellLink& where);

// One row of the screen as its CP437 bytes.
std::string row_bytes(const console::ScreenModel& s, int row);

// True when one of `links` leads somewhere (is not only a span of a class).
bool has_links(const std::vector<CellLink>& links);

// Adds to `out` every run of cells the screen draws in dark grey with a letter in it, which no
// link in `out` covers: a menu's entries that do nothing there, marked as inactive.
void inactive_runs(const console::ScreenModel& s, std::vector<CellLink>& out);

}  // namespace edition
