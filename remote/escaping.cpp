/*
 * Escapes byte by byte, the backslash included, so literal text never reads as an escape.
 */
#include "remote/escaping.h"

namespace remote {

std::string hex_escaped(std::string_view bytes, std::string_view also) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    // Where char is signed, 0xE9 would shift to a negative index into kHex.
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\' && also.find(ch) == std::string_view::npos) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace remote
