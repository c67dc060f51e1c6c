// UTF-8 source text to CP437, and savable articles cut into pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/diagnostics.h"

namespace content {

inline constexpr int kPageLines = 22;         // rows on every page of an article but the last
inline constexpr int kLineColumns = 80;       // a line this wide or wider wraps onto another row
inline constexpr std::string_view kClear = "\x1B[2J";

// Converts one line of UTF-8 to CP437 bytes. A character CP437 lacks, broken UTF-8 and (unless
// `allow_controls`) a control character are reported against `where` and `line` with their
// column (counted from `first_column`), and leave nothing in the result.
std::string utf8_to_cp437(std::string_view utf8, std::string_view where, int line,
                          Diagnostics& diags, bool allow_controls = false, int first_column = 1);

// The source split into lines. `ends_with_lf` tells whether the last line had its line end.
struct SourceLines {
  std::vector<std::string_view> lines;
  bool ends_with_lf = true;
};
SourceLines split_lines(std::string_view text);

// The rows a line of `width` characters takes on the console: one, and one more for every 80
// characters, since a character drawn in column 80 moves the cursor to the next row at once and
// the line end then moves it again.
inline int line_rows(int width) { return width / kLineColumns + 1; }

// The characters of a UTF-8 line (its code points).
int utf8_width(std::string_view utf8);

// The index of the first line of every page, for lines of these widths: a page is full when the
// next line would take it past 22 rows.
std::vector<size_t> page_starts(const std::vector<int>& widths);
// The same for UTF-8 source lines.
std::vector<size_t> page_starts(const std::vector<std::string_view>& utf8_lines);

// A savable article, converted and cut into pages.
struct ArticleText {
  std::vector<std::string> pages;  // each "\x1B[2J" and then its lines, every line ending in LF
  int line_count = 0;
  int row_count = 0;  // the rows its lines take on the console
  struct LongLine {
    int line;
    int width;
  };
  std::vector<LongLine> long_lines;  // lines of 80 characters or more
  int widest = 0;
};

// Converts an article's source (UTF-8, one screen line a line) and cuts it into pages of 22
// rows (a line of 80 characters or more takes two). Characters that cannot be shown and control characters are reported with their line.
ArticleText cut_article(std::string_view where, std::string_view utf8, Diagnostics& diags);

// Reports every line of 80 or more characters, except that a file allowed one long line of
// `allowed_width` (80 or 81; 0 for none) must hold exactly one line of that width.
void check_line_widths(std::string_view where, const ArticleText& article, int allowed_width,
                       Diagnostics& diags);

// `s` without the blanks at either end.
std::string_view trim(std::string_view s);

// The number of lines in a page: its LFs, plus one for a last line without LF.
int page_line_count(std::string_view page);

// The rows a page's lines take on the console (after its clear).
int page_row_count(std::string_view page);

// Checks a savable article's pages: each begins with the clear and holds nothing else below 32
// but LF, no page takes more than 22 rows, and every page but the last takes 22 (21 when the
// next page opens with a line of two rows, which did not fit): after
// them the line end the program adds and the prompt's own put the page prompt on row 25, and a
// row more would scroll the page's first line off the screen.
void check_article_pages(std::string_view where, const std::vector<std::string>& pages,
                         Diagnostics& diags);

}  // namespace content
