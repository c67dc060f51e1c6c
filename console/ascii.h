// ASCII letters in lower case, the rest as it is: for names from outside (a terminal's, a drop
// file's, a caller's) that are told apart without regard to case, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace console {

inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace console
