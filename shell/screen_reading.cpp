// How the magazine draws its screens, for a reader who hears them.
#include "shell/screen_reading.h"

#include <cctype>

#include "console/plain.h"

namespace shell {
namespace {

using console::Cell;
using console::Grid;
using console::kCols;

using console::plain::is_art;

bool is_blank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }
bool is_dim(const Cell& c) { return (c.attr & 0x0F) == 0x08; }

// How many cells from `col` of `row` are an entry in dark grey: the magazine greys the entries
// of the menus below the one in use, and they cannot be chosen; 0 when none starts there.
int greyed_entry(const Grid& cells, int row, int col) {
  const Cell* line = &cells[static_cast<size_t>((row - 1) * kCols)];
  if (!is_dim(line[col - 1])) return 0;
  char marker[5] = {};
  int end = col;
  while (end <= kCols && is_dim(line[end - 1])) {
    if (end - col < 5) marker[end - col] = static_cast<char>(line[end - 1].ch);
    ++end;
  }
  return marker_length(std::string_view(marker, sizeof marker)) > 0 ? end - col : 0;
}

// Glyphs that, repeated across a row on their own, draw a rule: "=====", "-----", "·····".
constexpr std::string_view kRuleGlyphs = "-=_*.~+#:\xF7\xF9\xFA\xFE";
constexpr int kMinRule = 5;

// Columns `first` to `last` of `row` hold nothing but one rule glyph (at least kMinRule of it),
// blanks and art. Leaders inside a line of text ("Editor ...... Della Harmon") are no rule: they
// line up a table for the eye.
bool is_rule(const Grid& cells, int row, int first, int last) {
  uint8_t glyph = 0;
  int count = 0;
  for (int col = first; col <= last; ++col) {
    uint8_t ch = cells[static_cast<size_t>((row - 1) * kCols + (col - 1))].ch;
    if (is_blank(ch) || is_art(ch)) continue;
    if (kRuleGlyphs.find(static_cast<char>(ch)) == std::string_view::npos) return false;
    if (glyph != 0 && ch != glyph) return false;
    glyph = ch;
    ++count;
  }
  return count >= kMinRule;
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The key of a marker as said: ESC as Escape.
std::string key_word(std::string_view key) { return key == "ESC" ? "Escape" : std::string(key); }

// "Vol.3 No.12" at `at` of `s` as words, with its length; 0 when it is not there.
size_t volume_at(std::string_view s, size_t at, std::string& words) {
  std::string_view rest = s.substr(at);
  if (!rest.starts_with("Vol.")) return 0;
  size_t i = 4, vol = i;
  while (i < rest.size() && is_digit(rest[i])) ++i;
  if (i == vol || !rest.substr(i).starts_with(" No.")) return 0;
  size_t num = i + 4, j = num;
  while (j < rest.size() && is_digit(rest[j])) ++j;
  if (j == num) return 0;
  words = "Volume " + std::string(rest.substr(vol, i - vol)) + ", Number " + std::string(rest.substr(num, j - num));
  return j;
}

// A whole word "ESC" at `at` of `s`.
bool esc_at(std::string_view s, size_t at) {
  auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  return s.substr(at).starts_with("ESC") && (at == 0 || !letter(s[at - 1])) &&
         (at + 3 >= s.size() || !letter(s[at + 3]));
}

}  // namespace

size_t marker_length(std::string_view s) {
  if (s.empty() || s[0] != '<') return 0;
  size_t n = 1;
  while (n < s.size() && n <= 3 && (std::isupper(static_cast<unsigned char>(s[n])) || is_digit(s[n]))) ++n;
  return (n > 1 && n < s.size() && s[n] == '>') ? n + 1 : 0;
}

namespace {

// A heading between runs of dashes or equals signs ("--- The Year ---"): the heading alone.
std::string_view undecorated(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos || line.size() - start < 6) return line;
  std::string_view text = line.substr(start);
  const char rule = text[0];
  if ((rule != '-' && rule != '=') || !text.starts_with(std::string(2, rule)) ||
      !text.ends_with(std::string(2, rule)))
    return line;
  const size_t first = text.find_first_not_of(std::string(" ") + rule);
  if (first == std::string_view::npos) return line;
  const size_t last = text.find_last_not_of(std::string(" ") + rule);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string spoken(std::string_view whole) {
  const std::string_view line = undecorated(whole);
  std::string out;
  const size_t start = line.find_first_not_of(' ');
  bool range_head = false;  // a range of keys began the line: its end takes the colon
  for (size_t i = 0; i < line.size();) {
    std::string words;
    if (size_t n = volume_at(line, i, words)) {
      out += words;
      i += n;
    } else if (size_t m = marker_length(line.substr(i))) {
      const std::string key = key_word(line.substr(i + 1, m - 2));
      i += m;
      // A marker heads what follows at the line's start and at a column's (after a wide gap).
      const size_t at = i - m;
      const bool head = at == start || range_head || (at >= 2 && line.substr(at - 2, 2) == "  ");
      range_head = false;
      if (line.substr(i).starts_with("-") && marker_length(line.substr(i + 1))) {
        out += key + "-to-";  // "<A>-<F>": a range of keys, said as letters (not "a to")
        range_head = head;
        ++i;
        continue;
      }
      const bool lower = i < line.size() && std::islower(static_cast<unsigned char>(line[i]));
      if (head && i < line.size()) {
        // The marker that begins a line names the key of what follows, or of the word it starts.
        out += key + ": ";
        if (lower) out += key;
        while (i < line.size() && line[i] == ' ') ++i;
      } else {
        out += key;
      }
    } else if (esc_at(line, i)) {
      out += "Escape";
      i += 3;
    } else {
      out += line[i++];
    }
  }
  return out;
}

console::Reading screen_reading() {
  console::Reading r;
  r.marker = marker_length;
  r.unsaid = greyed_entry;
  r.rule = is_rule;
  r.spoken = [](std::string_view line) { return spoken(line); };
  return r;
}

}  // namespace shell
