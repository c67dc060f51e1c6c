// Text in HTML.
#include "edition/html_text.h"

#include "console/cp437.h"

namespace edition {

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Goes byte by byte in one pass, so the "&" of an escape is not escaped again. Bytes of
    // multi-byte UTF-8 characters match no case and pass unchanged.
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string html_glyph(uint8_t b) {
  // NUL is a blank in CP437 and not allowed in HTML text.
  if (b == 0) return " ";
  return html_escape(console::cp437_utf8(b));
}

}  // namespace edition
