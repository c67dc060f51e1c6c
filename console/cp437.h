// Code page 437: the glyph of every byte, and the way back from Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The Unicode code point drawn for CP437 byte `b` (bytes 1-31 and 127 have glyphs too; 0 is blank).
char32_t cp437_to_unicode(uint8_t b);

// The UTF-8 bytes of the glyph of `b`.
std::string_view cp437_utf8(uint8_t b);

// The CP437 byte whose glyph is `cp`, if there is one. ASCII maps to itself, so control code points
// 0-31 and 127 come back as their own bytes rather than as the glyph bytes.
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

// A printable byte that looks like the glyph of control byte `b`, for an output whose receiver
// would act on `b` instead of drawing it (a blank for NUL); every other byte is its own. Each
// output says which bytes it cannot carry.
uint8_t look_alike(uint8_t b);

// Decodes one UTF-8 sequence from the front of `in`. Returns the code point and the number of
// bytes it took, or nullopt when `in` does not start with a whole, valid sequence. `complete` is
// set to false when `in` holds a valid but unfinished prefix.
struct Utf8Char {
  char32_t cp;
  size_t length;
};
std::optional<Utf8Char> utf8_decode(std::string_view in, bool* complete = nullptr);

// Appends the UTF-8 form of `cp` to `out`.
void utf8_append(std::string& out, char32_t cp);

}  // namespace console
