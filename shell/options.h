// The command line's own checks: an argument that looks like an option but is none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The options `help` lists: every "--name" that begins an entry (two blanks, then the option).
std::vector<std::string> listed_options(std::string_view help);

// The option of `known` nearest to `arg` (its name before any '='), by edit distance; the
// first of the nearest on a tie.
std::string nearest_option(std::string_view arg, const std::vector<std::string>& known);

// For an argument starting with "--" that names none of `known` (with or without "=VALUE"):
// the line that says so and names the nearest option. Empty for an option, or an argument that
// is not one ("/0", "--" alone, a word), which the magazine ignores as it always did.
std::string unknown_option_line(std::string_view arg, const std::vector<std::string>& known);

}  // namespace shell
