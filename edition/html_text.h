// Text in HTML: what every page of the web edition writes its words and glyphs with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace edition {

// `text` (UTF-8) with the characters HTML gives a meaning to escaped.
std::string html_escape(std::string_view text);

// The glyph of CP437 byte `b` as HTML text: its Unicode character, escaped where needed.
std::string html_glyph(uint8_t b);

}  // namespace edition
