// C++ string literals for the generated tables.
#include "issue/compiler/literal.h"

namespace content {

std::string cpp_literal(std::string_view bytes, std::string_view indent) {
  constexpr size_t kPieceWidth = 100;
  std::string out;
  std::string piece;
  auto flush = [&] {
    // Every piece but the first is preceded by a line break and `indent`, so the result starts
    // with a quote and the caller places the first line.
    if (!out.empty()) {
      out += '\n';
      out += indent;
    }
    out += '"';
    out += piece;
    out += '"';
    piece.clear();
  };
  char previous = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b == '\\' || b == '"') {
      piece += '\\';
      piece += static_cast<char>(b);
    } else if (b == '?' && previous == '?') {
      piece += "\\?";  // "??" followed by some characters once made a trigraph
    } else if (b >= 32 && b < 127) {
      piece += static_cast<char>(b);
    } else {
      piece += '\\';
      // Two bits, then three, then three: ESC (27) becomes \033.
      piece += static_cast<char>('0' + ((b >> 6) & 7));
      piece += static_cast<char>('0' + ((b >> 3) & 7));
      piece += static_cast<char>('0' + (b & 7));
    }
    previous = static_cast<char>(b);
    // Tested after a whole byte is encoded, so no escape is split; a piece may reach 103
    // characters (99 plus a four-character escape).
    if (b == '\n' || piece.size() >= kPieceWidth) {
      flush();
      previous = 0;
    }
  }
  // Empty input still yields "", while input ending in LF gets no extra empty literal.
  if (!piece.empty() || out.empty()) flush();
  return out;
}

}  // namespace content
