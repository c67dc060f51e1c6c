// Headings in an article's text, and the page breaks that strand them.
//
// The articles mark a heading in one of three ways:
//   --- The Verdict ---                 a title between three dashes on each side;
//   1:35 A.M. -- THE SWITCHYARD         a line underlined by a line of dashes only;
//   ------------------------------
//   CHAPTER THREE: THE CO-SYSOP         a line in capitals standing alone: a blank line (or the
//                                       start) above it, a blank line (or the end) below it.
// A run of dashes with a blank line above it is a separator, not a heading; the row of "="
// under an article's title and byline belongs to the title block.
#pragma once

#include <string_view>
#include <vector>

#include "issue/compiler/diagnostics.h"

namespace content {

// True when line `i` of `lines` belongs to a heading (for an underlined heading, both the title
// line and its underline).
bool is_heading(const std::vector<std::string_view>& lines, size_t i);

// "dateline" for a line such as "Lisbon, September 19, 1993", "salutation" for "Dear Smitten,",
// "" for any other line: the lines that open a letter, and must not be the last of a page.
std::string_view unit_opener(std::string_view line);

// Reports what a page break leaves without what it needs (pages cut as the compiler cuts them,
// 22 rows each): a page but the last whose last non-blank line is a heading, a dateline or a
// salutation (what it opens would start on the next page), a line of a message header, a
// sentence ending in a colon, or the first line under a heading; a page that opens with a
// letter's signature; a last page of fewer than six lines of text; and every heading that
// directly follows a line of text (the blank line between them is missing, or was lost at a
// page break, and a saved copy runs them together).
void check_page_headings(std::string_view where, std::string_view utf8, Diagnostics& diags);

}  // namespace content
