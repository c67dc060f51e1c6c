// A page of text as the web edition shows it where the 80x25 screen would be too small to read
// (a phone): its rows laid out by the marks the content compiler wrote for it
// (issue/page_layout.h), in the CGA colours, at the reader's own text size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

namespace edition {

// One row of a page of text: its cells from column 1, as many as the row holds.
using CellRow = std::vector<console::Cell>;

// The rows the marks of page `source` (its bytes as the issue holds them) count: for plain text
// (a clear, then lines) its lines as written, each in the screen's grey, a line of 80 or 81
// characters whole; for a picture the rows of `shown`, the screen it draws.
std::vector<CellRow> page_rows(std::string_view source, const console::ScreenModel& shown);

// The row's text from its first glyph to its last (CP437).
std::string row_words(const CellRow& row);

// The rows as HTML blocks: a paragraph of prose ('P' and the 'p' rows after it) one <p> whose
// lines the browser fills to its width, keeping the paragraph's indent; lines kept as they are
// ('L') one <p class="l"> of lines; exact rows ('F') one <pre class="f"> that scrolls in its own
// box when it is wider than the page; centred lines, headings and rules as such. Rows past the
// marks are left out.
std::string html_reading(const std::vector<CellRow>& rows, std::string_view marks);

}  // namespace edition
