// How the rows of an article's or a bulletin's page read when they are not shown as the 80x25
// screen (a phone's width): which rows are prose that may be reflowed, and which keep their
// lines as written (verse, lists, letters' closings) or their exact columns (tables, captures,
// art). The content knows this from the way its text is laid out; the compiler writes it down
// once, next to the screens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace content {

// One mark a row (see issue/page_layout.h for what each means to a reader):
//   ' ' blank      'C' a centred line standing alone (a title block, a byline)
//   'H' a heading  'R' a rule or an ornament ("-----", "=====", "* * *", "~ ~ ~")
//   'P' the first row of a paragraph of prose, 'p' a row that goes on with the row above
//   'L' a line kept as its own line: it may wrap at the width, its words stay as they are
//   'F' a row kept exactly, column for column: every row of a block with aligned columns,
//       dot leaders or box and block characters
// `rows` are CP437 text, one row of the screen (or line of the article) each.
std::string row_marks(const std::vector<std::string_view>& rows);

}  // namespace content
