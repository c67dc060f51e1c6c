// DOS key bytes for the key tests: an extended key, and bytes spelled out as numbers so that a
// failure shows every zero and escape.
#pragma once

#include <string>

namespace support {

// The DOS bytes of an extended key: a zero, then its scan code.
inline std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// "0 59 97 " for the bytes 0, 59 and 'a'.
inline std::string show(const std::string& s) {
  std::string r;
  for (unsigned char c : s) r += std::to_string(c) + " ";
  return r;
}

}  // namespace support
