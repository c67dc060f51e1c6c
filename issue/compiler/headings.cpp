// Headings in an article's text, and the page breaks that strand them.
#include "issue/compiler/headings.h"

#include <algorithm>
#include <string>

#include "issue/compiler/text.h"

namespace content {
namespace {

bool blank(std::string_view s) { return trim(s).empty(); }

// Text, as against an ornament such as "* * *" or "~ ~ ~".
bool has_words(std::string_view s) {
  for (char c : s)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return false;
}

// A run of three or more dashes and nothing else.
bool dash_rule(std::string_view s) {
  s = trim(s);
  return s.size() >= 3 && s.find_first_not_of('-') == std::string_view::npos;
}

// "--- Title ---"
bool dashed_title(std::string_view s) {
  s = trim(s);
  return s.size() > 8 && s.substr(0, 4) == "--- " && s.substr(s.size() - 4) == " ---";
}

// A line with no small letters and at least two letters or digits, that does not read as a
// list item, a signature or the end of a sentence.
bool in_capitals(std::string_view s) {
  s = trim(s);
  if (s.empty()) return false;
  int alnum = 0;
  for (char c : s) {
    if (c >= 'a' && c <= 'z') return false;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ++alnum;
  }
  if (alnum < 2) return false;
  if (std::string_view("*-\"'(~").find(s.front()) != std::string_view::npos) return false;
  while (s.size() > 1 && std::string_view("\"')").find(s.back()) != std::string_view::npos)
    s.remove_suffix(1);
  return std::string_view(".,;:").find(s.back()) == std::string_view::npos;
}

std::string shown(std::string_view s) { return std::string(trim(s)); }

bool capital(char c) { return c >= 'A' && c <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

const std::vector<std::string_view> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// "Lisbon, September 19, 1993", "Harrow Falls, December 1993": a place in capitalised words,
// a comma, and a month with a day or a year or both.
bool dateline(std::string_view s) {
  s = trim(s);
  size_t comma = s.find(", ");
  if (comma == std::string_view::npos || comma == 0 || !capital(s.front())) return false;
  for (char c : s.substr(0, comma))
    if (!(capital(c) || (c >= 'a' && c <= 'z') || c == ' ' || c == '.' || c == '\'' || c == '-'))
      return false;
  std::string_view date = s.substr(comma + 2);
  size_t space = date.find(' ');
  if (space == std::string_view::npos ||
      std::find(kMonths.begin(), kMonths.end(), date.substr(0, space)) == kMonths.end())
    return false;
  std::string_view rest = date.substr(space + 1);  // "19, 1993", "19" or "1993"
  for (char c : rest)
    if (!digit(c) && c != ',' && c != ' ') return false;
  return !rest.empty() && digit(rest.front()) && digit(rest.back());
}

// "Dear Smitten,", "Dear everybody at the Inkwell,": the greeting a letter opens with, one
// short line with its only comma at the end.
bool salutation(std::string_view s) {
  s = trim(s);
  return s.size() > 6 && s.size() <= 40 && s.substr(0, 5) == "Dear " &&
         s.find(',') == s.size() - 1;
}

}  // namespace

std::string_view unit_opener(std::string_view line) {
  if (dateline(line)) return "dateline";
  if (salutation(line)) return "salutation";
  return {};
}

bool is_heading(const std::vector<std::string_view>& lines, size_t i) {
  if (i >= lines.size() || blank(lines[i])) return false;
  std::string_view line = lines[i];
  bool has_prev = i > 0;
  bool has_next = i + 1 < lines.size();
  if (dashed_title(line)) return true;
  if (dash_rule(line)) return has_prev && !blank(lines[i - 1]) && !dash_rule(lines[i - 1]);
  if (has_next && dash_rule(lines[i + 1])) return true;
  if (!in_capitals(line)) return false;
  // A line in capitals right under another is part of a shouted paragraph, not a heading.
  bool alone_above = !has_prev || blank(lines[i - 1]) || !in_capitals(lines[i - 1]);
  bool alone_below = !has_next || blank(lines[i + 1]);
  return alone_above && alone_below;
}

namespace {

constexpr int kLastPageLines = 6;  // lines of text a last page holds at least: a quarter page

// "Area: REGIONAL CHAT", "From: Carla Esposito", "Msg #1187 From: ...": a line of a message's
// header as a mail reader shows it.
bool header_line(std::string_view s) {
  s = trim(s);
  for (std::string_view field : {"Area:", "From:", "To:", "Subj:", "Subject:", "Conf:", "Date:", "Msg #"})
    if (s.starts_with(field) && s.size() > field.size() + 1) return true;
  return false;
}

// "-- Widowed by Wire", "-- Marjorie T., Harrow Falls": the name a letter is signed with.
bool signature(std::string_view s) {
  s = trim(s);
  return s.size() > 3 && s.substr(0, 3) == "-- " && capital(s[3]);
}

// The nearest line above `i`, from `start` on, that is not blank; `i` when there is none.
size_t text_above(const std::vector<std::string_view>& lines, size_t start, size_t i) {
  for (size_t j = i; j > start; --j)
    if (!blank(lines[j - 1])) return j - 1;
  return i;
}

// The first line of a page that is not blank, or `end`.
size_t first_text(const std::vector<std::string_view>& lines, size_t start, size_t end) {
  while (start < end && blank(lines[start])) ++start;
  return start;
}

// What may not stand last on a page because it needs the next page: a heading, the opening of
// a letter, a message header, a sentence that ends in a colon, or a heading with only one line
// under it. Reports it and answers true.
bool check_foot(const std::vector<std::string_view>& lines, size_t start, size_t last, int page,
                std::string_view where, Diagnostics& diags) {
  const std::string here = "page " + std::to_string(page);
  const std::string next = std::to_string(page + 1);
  const std::string text = shown(lines[last]);
  auto report = [&](size_t line, const std::string& message) {
    diags.error(where, static_cast<int>(line) + 1, message);
    return true;
  };
  if (std::string_view opener = unit_opener(lines[last]); !opener.empty())
    return report(last, here + " ends with the " + std::string(opener) + " \"" + text +
                            "\"; what it opens starts on page " + next);
  if (is_heading(lines, last)) {
    size_t title = last;
    if (dash_rule(lines[title]) && title > start) --title;
    return report(title, here + " ends with the heading \"" + shown(lines[title]) +
                             "\"; its text starts on page " + next);
  }
  if (header_line(lines[last]))
    return report(last, here + " ends inside a message header (\"" + text +
                            "\"); the rest of the message is on page " + next);
  if (lines[last].back() == ':')
    return report(last, here + " ends with \"" + text + "\"; what the colon introduces is on page " + next);
  size_t above = text_above(lines, start, last);
  if (above != last && is_heading(lines, above)) {
    if (dash_rule(lines[above]) && above > start) --above;
    return report(above, "the heading \"" + shown(lines[above]) + "\" has one line under it at the foot of " +
                             here + "; the rest of its text is on page " + next);
  }
  return false;
}

}  // namespace

void check_page_headings(std::string_view where, std::string_view utf8, Diagnostics& diags) {
  std::vector<std::string_view> lines = split_lines(utf8).lines;
  std::vector<size_t> starts = page_starts(lines);
  starts.push_back(lines.size());
  // Every page but the last: its foot, and the head of the page after it.
  for (size_t p = 0; p + 2 < starts.size(); ++p) {
    size_t start = starts[p], end = starts[p + 1];
    int number = static_cast<int>(p) + 1;
    size_t last = end;
    while (last > start && blank(lines[last - 1])) --last;
    if (last != start) check_foot(lines, start, last - 1, number, where, diags);
    size_t head = first_text(lines, end, starts[p + 2]);
    if (head < starts[p + 2] && signature(lines[head]))
      diags.error(where, static_cast<int>(head) + 1,
                  "page " + std::to_string(number + 1) + " opens with the signature \"" +
                      shown(lines[head]) + "\"; its letter ended on page " + std::to_string(number));
  }
  if (starts.size() > 2) {
    size_t start = starts[starts.size() - 2];
    int text_lines = 0;
    for (size_t i = start; i < lines.size(); ++i) text_lines += !blank(lines[i]);
    if (text_lines < kLastPageLines)
      diags.error(where, static_cast<int>(start) + 1,
                  "the last page holds " + std::to_string(text_lines) +
                      (text_lines == 1 ? " line" : " lines") + " of text; a last page holds at least " +
                      std::to_string(kLastPageLines));
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!is_heading(lines, i) || dash_rule(lines[i])) continue;
    const std::string_view above = lines[i - 1];
    if (!has_words(above) || is_heading(lines, i - 1)) continue;
    bool at_break = std::binary_search(starts.begin(), starts.end(), i);
    diags.error(where, static_cast<int>(i) + 1,
                "the heading \"" + shown(lines[i]) + "\" follows line " + std::to_string(i) +
                    " with no blank line between them" +
                    (at_break ? " (lost at the page break)" : ""));
  }
}

}  // namespace content
