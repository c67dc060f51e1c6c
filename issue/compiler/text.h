// UTF-8 source text to CP437, and savable articles cut into pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/diagnostics.h"

namespace content {

inline constexpr int kPageLines = 22;         // lines on every page of an article but the last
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

// A savable article, converted and cut into pages.
struct ArticleText {
  std::vector<std::string> pages;  // each "\x1B[2J" and then its lines, every line ending in LF
  int line_count = 0;
  struct LongLine {
    int line;
    int width;
  };
  std::vector<LongLine> long_lines;  // lines of 80 characters or more
  int widest = 0;
};

// Converts an article's source (UTF-8, one screen line a line) and cuts it into pages of 22
// lines. Characters that cannot be shown and control characters are reported with their line.
ArticleText cut_article(std::string_view where, std::string_view utf8, Diagnostics& diags);

// Reports every line of 80 or more characters, except that a file allowed one long line of
// `allowed_width` (80 or 81; 0 for none) must hold exactly one line of that width.
void check_line_widths(std::string_view where, const ArticleText& article, int allowed_width,
                       Diagnostics& diags);

// `s` without the blanks at either end.
std::string_view trim(std::string_view s);

// The number of lines in a page: its LFs, plus one for a last line without LF.
int page_line_count(std::string_view page);

// Checks a savable article's pages: each begins with the clear and holds nothing else below 32
// but LF, no page holds more than 22 lines, and every page but the last holds exactly 22.
void check_article_pages(std::string_view where, const std::vector<std::string>& pages,
                         Diagnostics& diags);

}  // namespace content
