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

// "-----", "=====", "──────", "* * *", "~ ~ ~": one sign repeated, in one run or one sign a word.
bool rule(std::string_view s) {
  s = trim(s);
  if (s.size() < 3 || std::string_view("-=~*_\xC4\xCD\xDC\xDF").find(s.front()) == std::string_view::npos)
    return false;
  bool spaced = s.size() > 1 && s[1] == ' ';
  for (size_t i = 0; i < s.size(); ++i) {
    bool sign_here = !spaced || i % 2 == 0;
    if (s[i] != (sign_here ? s.front() : ' ')) return false;
  }
  return true;
}

// A row whose columns line up with the rows around it: blanks inside it in a run of three or
// more, or two not after the end of a sentence; dot leaders; drawing characters.
bool columned(std::string_view s) {
  s = trim(s);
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

// A line centred on the screen, with some room either side.
bool centred(std::string_view s) {
  int left = indent_of(s), right = kScreenWidth - end_of(s);
  return left >= 8 && std::abs(left - right) <= 4;
}

size_t first_word(std::string_view s) {
  s = trim(s);
  size_t space = s.find(' ');
  return space == std::string_view::npos ? s.size() : space;
}

// Marks one paragraph, rows [from, to): columns anywhere keep every row exact; otherwise a row
// goes on with the one above where the writer's line end was only the width running out (the
// next word would not have fitted), at the paragraph's indent.
void mark_paragraph(const std::vector<std::string_view>& rows, size_t from, size_t to, int width,
                    std::string& marks) {
  bool exact = false;
  for (size_t i = from; i < to; ++i) exact = exact || columned(rows[i]);
  if (exact) {
    std::fill(marks.begin() + static_cast<long>(from), marks.begin() + static_cast<long>(to), 'F');
    return;
  }
  constexpr int kSlack = 10;  // how much shorter than the widest line a filled line may be
  int indent = indent_of(rows[to - from > 1 ? from + 1 : from]);
  for (size_t i = from; i < to; ++i) marks[i] = 'L';
  for (size_t i = from; i + 1 < to; ++i) {
    int filled = end_of(rows[i]) + 1 + static_cast<int>(first_word(rows[i + 1]));
    if (indent_of(rows[i + 1]) != indent || filled <= width - kSlack) continue;
    if (marks[i] == 'L') marks[i] = 'P';
    marks[i + 1] = 'p';
  }
}

}  // namespace

std::string row_marks(const std::vector<std::string_view>& rows) {
  std::string marks(rows.size(), '?');
  for (size_t i = 0; i < rows.size(); ++i) {
    if (blank(rows[i])) marks[i] = ' ';
    else if (is_heading(rows, i)) marks[i] = rule(rows[i]) ? 'R' : 'H';
    else if (rule(rows[i])) marks[i] = 'R';
  }
  // A centred line stands alone: only blanks, rules and other centred lines next to it.
  auto apart = [&](size_t i) {
    return marks[i] == ' ' || marks[i] == 'R' || marks[i] == 'C' || (marks[i] == '?' && centred(rows[i]));
  };
  for (size_t i = 0; i < rows.size(); ++i)
    if (marks[i] == '?' && centred(rows[i]) && (i == 0 || apart(i - 1)) &&
        (i + 1 == rows.size() || apart(i + 1)))
      marks[i] = 'C';
  int width = 72;  // a typewritten page's width at the least
  for (size_t i = 0; i < rows.size(); ++i)
    if (marks[i] == '?' && !columned(rows[i])) width = std::max(width, end_of(rows[i]));
  for (size_t i = 0; i < rows.size();) {
    if (marks[i] != '?') { ++i; continue; }
    size_t end = i;
    while (end < rows.size() && marks[end] == '?') ++end;
    mark_paragraph(rows, i, end, width, marks);
    i = end;
  }
  return marks;
}

}  // namespace content
