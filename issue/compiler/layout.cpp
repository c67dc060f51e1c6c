// The layout of a page's rows.
#include "issue/compiler/layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "issue/compiler/headings.h"
#include "issue/compiler/text.h"

namespace content {
namespace {

constexpr int kScreenWidth = 80;

bool blank(std::string_view s) { return trim(s).empty(); }

int indent_of(std::string_view s) {
  size_t at = s.find_first_not_of(' ');
  return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

int end_of(std::string_view s) {
  size_t at = s.find_last_not_of(' ');
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// CP437's box-drawing, block and shade characters and the small square.
bool drawing_byte(uint8_t b) { return (b >= 0xB0 && b <= 0xDF) || b == 0xFE; }

// "-----", "=====", "──────", "* * *", "~ ~ ~": one sign repeated, in a run or spaced out.
bool rule(std::string_view s) {
  s = trim(s);
  if (s.size() < 3 ||
      std::string_view("-=~*_\xC4\xCD\xDC\xDF").find(s.front()) == std::string_view::npos)
    return false;
  bool spaced = s.size() > 1 && s[1] == ' ';
  for (size_t i = 0; i < s.size(); ++i) {
    bool sign_here = !spaced || i % 2 == 0;
    if (s[i] != (sign_here ? s.front() : ' ')) return false;
  }
  return true;
}

// A line quoted in a captured message: "RA> Snails eat the algae".
bool quoted(std::string_view s) {
  s = trim(s);
  size_t mark = s.find("> ");
  if (mark == std::string_view::npos || mark == 0 || mark > 3) return false;
  return std::all_of(s.begin(), s.begin() + static_cast<long>(mark),
                     [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A row whose columns line up with the rows around it: blanks inside it in a run of three or
// more, or two not after the end of a sentence; dot leaders; drawing characters; or a row of a
// captured message as it came up on the screen (a quoted line).
bool columned(std::string_view s) {
  if (quoted(s)) return true;
  s = trim(s);
  // A table's rule: runs of dashes or equals signs over its columns.
  if (s.find(' ') != std::string_view::npos && s.find_first_not_of("-= ") == std::string_view::npos)
    return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (drawing_byte(static_cast<uint8_t>(s[i]))) return true;
    if (s.substr(i, 4) == "....") return true;
    if (s[i] != ' ' || i == 0 || s[i - 1] == ' ') continue;
    size_t run = s.find_first_not_of(' ', i) - i;
    if (run >= 3 || (run == 2 && std::string_view(".?!:").find(s[i - 1]) == std::string_view::npos))
      return true;
  }
  return false;
}

// A line centred on the screen (near enough: a byline centred by eye), with room either side.
bool centred(std::string_view s) {
  int left = indent_of(s), right = kScreenWidth - end_of(s);
  return left >= 8 && std::abs(left - right) <= 8;
}

// The first line of a list's item: "* ", "- ", "9. ", "10) ".
bool item_start(std::string_view s) {
  s = trim(s);
  if (s.size() > 2 && (s[0] == '*' || s[0] == '-') && s[1] == ' ') return true;
  size_t digits = 0;
  while (digits < s.size() && digits < 3 && s[digits] >= '0' && s[digits] <= '9') ++digits;
  return digits > 0 && digits + 1 < s.size() && (s[digits] == '.' || s[digits] == ')') &&
         s[digits + 1] == ' ';
}

size_t first_word(std::string_view s) {
  s = trim(s);
  size_t space = s.find(' ');
  return space == std::string_view::npos ? s.size() : space;
}

// Marks the rows [from, to) of a paragraph that has no columns: a row goes on with the one
// above where the writer's line end was only the width running out (the next word would not
// have fitted) and it keeps the indent of the lines before it (the first line may stand a little
// in or out of the rest: a list item, a first-line indent); in a list, an item always begins a
// line.
void mark_prose(const std::vector<std::string_view>& rows, size_t from, size_t to, int width,
                std::string& marks) {
  constexpr int kSlack = 10;     // how much shorter than the widest line a filled line may be
  constexpr int kFirstLine = 4;  // how far the first line may stand in or out
  auto filled = [&](size_t i) {
    return end_of(rows[i]) + 1 + static_cast<int>(first_word(rows[i + 1])) > width - kSlack;
  };
  // A paragraph that opens with an item is a list: a line that looks like an item inside a
  // paragraph of prose ("27. It is one word...") is only a line that starts with a number.
  bool list = item_start(rows[from]);
  for (size_t start = from; start < to;) {
    size_t last = start;
    int indent = -1;
    while (last + 1 < to && filled(last) && !(list && item_start(rows[last + 1]))) {
      int next = indent_of(rows[last + 1]);
      if (indent < 0 && std::abs(next - indent_of(rows[start])) > kFirstLine) break;
      if (indent >= 0 && next != indent) break;
      indent = next;
      ++last;
    }
    marks[start] = last == start ? 'L' : 'P';
    for (size_t i = start + 1; i <= last; ++i) marks[i] = 'p';
    start = last + 1;
  }
}

// True when a column of row `s` (its indent, or where text starts after a wide gap) begins at
// column `at`.
bool column_at(std::string_view s, int at) {
  if (indent_of(s) == at) return true;
  if (at < 2 || at >= static_cast<int>(s.size())) return false;
  size_t a = static_cast<size_t>(at);
  return s[a] != ' ' && s[a - 1] == ' ' && s[a - 2] == ' ';
}

// Marks one paragraph, rows [from, to): rows with columns are kept exact, and so are the rows
// among them that start in one of their columns (a table's row that happens to have no wide
// gap, a cell's text going on under it); rows set elsewhere (a board's description under its
// name and number) read as prose.
void mark_paragraph(const std::vector<std::string_view>& rows, size_t from, size_t to, int width,
                    std::string& marks) {
  for (size_t start = from; start < to;) {
    size_t end = start;
    if (columned(rows[start])) {
      while (end < to && columned(rows[end])) marks[end++] = 'F';
      start = end;
      continue;
    }
    while (end < to && !columned(rows[end])) ++end;
    bool under = start > from && column_at(rows[start - 1], indent_of(rows[start]));
    bool over = end < to && column_at(rows[end], indent_of(rows[end - 1]));
    if (under || over)
      std::fill(marks.begin() + static_cast<long>(start), marks.begin() + static_cast<long>(end),
                'F');
    else
      mark_prose(rows, start, end, width, marks);
    start = end;
  }
}

}  // namespace

std::string row_marks(const std::vector<std::string_view>& rows) {
  std::string marks(rows.size(), '?');
  for (size_t i = 0; i < rows.size(); ++i) {
    if (blank(rows[i]))
      marks[i] = ' ';
    else if (is_heading(rows, i))
      marks[i] = rule(rows[i]) ? 'R' : 'H';
    else if (rule(rows[i]))
      marks[i] = 'R';
  }
  // A centred line stands alone: only blanks, rules and other centred lines next to it.
  auto apart = [&](size_t i) {
    return marks[i] == ' ' || marks[i] == 'R' || marks[i] == 'C' ||
           (marks[i] == '?' && centred(rows[i]));
  };
  for (size_t i = 0; i < rows.size(); ++i)
    if (marks[i] == '?' && centred(rows[i]) && (i == 0 || apart(i - 1)) &&
        (i + 1 == rows.size() || apart(i + 1)))
      marks[i] = 'C';
  int width = 72;  // a typewritten page's width at the least
  for (size_t i = 0; i < rows.size(); ++i)
    if (marks[i] == '?' && !columned(rows[i])) width = std::max(width, end_of(rows[i]));
  for (size_t i = 0; i < rows.size();) {
    if (marks[i] != '?') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < rows.size() && marks[end] == '?') ++end;
    mark_paragraph(rows, i, end, width, marks);
    i = end;
  }
  return marks;
}

}  // namespace content
