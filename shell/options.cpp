// The command line's own checks.
#include "shell/options.h"

#include <algorithm>
#include <numeric>

namespace shell {
namespace {

// Levenshtein distance: insertions, deletions and substitutions of one byte each.
size_t edit_distance(std::string_view a, std::string_view b) {
  // A single row stands in for the whole table: row[j] is the distance from the part of `a` read
  // so far to the first j bytes of `b`. For an empty `a` that is j insertions.
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is the next column's diagonal, so it is saved before being overwritten.
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Without '=' find gives npos, and substr keeps the whole argument.
std::string_view name_of(std::string_view arg) { return arg.substr(0, arg.find('=')); }

}  // namespace

std::vector<std::string> listed_options(std::string_view help) {
  std::vector<std::string> out;
  // The match begins at the newline, so at + 3 skips it and the two blanks and keeps the dashes.
  for (size_t at = help.find("\n  --"); at != std::string_view::npos; at = help.find("\n  --", at + 1)) {
    std::string_view rest = help.substr(at + 3);
    std::string name(rest.substr(0, rest.find_first_of(" \n=")));
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
  return out;
}

std::string nearest_option(std::string_view arg, const std::vector<std::string>& known) {
  std::string best;
  size_t best_distance = 0;
  for (const std::string& option : known) {
    size_t d = edit_distance(name_of(arg), option);
    // The first option is taken whatever its distance; after it the strict comparison keeps the
    // earlier one on a tie.
    if (best.empty() || d < best_distance) {
      best = option;
      best_distance = d;
    }
  }
  return best;
}

std::string unknown_option_line(std::string_view arg, const std::vector<std::string>& known) {
  if (!arg.starts_with("--") || arg == "--") return {};
  if (std::find(known.begin(), known.end(), name_of(arg)) != known.end()) return {};
  std::string line = "quillpost: unknown option " + std::string(arg);
  if (std::string nearest = nearest_option(arg, known); !nearest.empty())
    line += "; did you mean " + nearest + "?";
  return line;
}

}  // namespace shell
