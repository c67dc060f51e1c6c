// The web edition: static pages that work offline and from file://. Every screen is an 80x25
// grid of real text in the CGA colours, one CSS class per colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"
#include "edition/html_text.h"
#include "edition/types.h"
#include "export/output_dir.h"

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

// Writes the web edition: index.html (Page One), a page for every other page of the issue, the
// help, search and gallery pages, the style sheet and the scripts, every screen's .ans and .png
// under art/ and every article's text under text/.
void write_html(const saving::OutputDir& dir, const Tick& tick);

}  // namespace edition
