// The renderer's glyph encoders: a cell's character as UTF-8, as a CP437 byte the stream can
// carry, or as a 7-bit byte of the DEC sets.
#include <string>

#include "console/cp437.h"
#include "console/dec_glyphs.h"
#include "console/render.h"

namespace console::render {

uint8_t sendable(const Profile& p, uint8_t ch) {
  // NUL, BEL, BS, TAB, LF, VT, FF, CR, SO, SI and ESC; the arrow right (SUB) goes as itself.
  bool acted_on = ch == 0 || (ch >= 7 && ch <= 15) || ch == 0x1B;
  return p.glyphs != Glyphs::cp437 || !acted_on ? ch : look_alike(ch);
}

void append_glyph(const Profile& p, uint8_t ch, std::string& out) {
  // Printable ASCII is its own glyph in CP437 and in UTF-8 alike, and most of every page.
  if (ch >= 0x20 && ch < 0x7F) {
    out += static_cast<char>(ch);
    return;
  }
  switch (p.glyphs) {
    case Glyphs::utf8: out += cp437_utf8(ch); break;
    case Glyphs::cp437: out += static_cast<char>(sendable(p, ch)); break;
    case Glyphs::dec: dec::append(ch, out); break;
  }
}

}  // namespace console::render
