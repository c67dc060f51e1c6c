// CP437 glyphs as one 7-bit byte each: DEC special graphics for lines, ASCII for the rest.
#include "console/dec_glyphs.h"

#include <array>
#include <string_view>

#include "console/plain.h"

namespace console::dec {
namespace {

struct Drawn {
  uint8_t cp437;
  char ch;
};

// The glyphs the graphics set draws: every line and corner, single and double alike (the set has
// single lines only), and the signs it has.
constexpr Drawn kGraphics[] = {
    {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'},  // horizontal, vertical
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},  // top left
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB7, 'k'}, {0xB8, 'k'},  // top right
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD3, 'm'}, {0xD4, 'm'},  // bottom left
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'},  // bottom right
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},  // tee to the right
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},  // tee to the left
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},  // tee down
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},  // tee up
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD7, 'n'}, {0xD8, 'n'},  // cross
    {0x04, '`'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'},  // diamond, degree, plus-minus, <=
    {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'}, {0xFA, '~'},  // >=, pi, pound, middle dot
    {0xF9, '~'},
};

// The nearest ASCII where the plain lines' transliteration has none of one byte: shades and
// blocks, pictograms, fractions.
constexpr Drawn kAscii[] = {
    {0xB0, '.'}, {0xB1, ':'}, {0xB2, '#'}, {0xDB, '#'}, {0xDD, '#'}, {0xDE, '#'}, {0xDF, '"'},
    {0xDC, '_'}, {0x01, 'o'}, {0x02, 'o'}, {0x03, '*'}, {0x05, '*'}, {0x06, '*'}, {0x08, '#'},
    {0x0A, '#'}, {0x0B, 'o'}, {0x0C, 'o'}, {0x0D, 'd'}, {0x0E, 'd'}, {0x14, 'P'}, {0x1C, 'L'},
    {0x7F, '^'}, {0xAB, '%'}, {0xAC, '%'}, {0xF4, '|'}, {0xF5, '|'}, {0xFF, ' '},
};

std::array<Glyph, 256> make_table() {
  std::array<Glyph, 256> t{};
  for (int b = 0; b < 256; ++b) {
    // Letters and signs as plain lines spell them in ASCII, by their first letter ("ae" as a).
    std::string_view text = plain::glyph_text(static_cast<uint8_t>(b), true);
    t[static_cast<size_t>(b)] = {text.empty() ? '?' : text[0], false};
  }
  for (const Drawn& d : kAscii) t[d.cp437] = {d.ch, false};
  for (const Drawn& d : kGraphics) t[d.cp437] = {d.ch, true};
  return t;
}

}  // namespace

Glyph glyph(uint8_t cp437) {
  static const std::array<Glyph, 256> table = make_table();
  return table[cp437];
}

void append(uint8_t cp437, std::string& out) {
  const Glyph g = glyph(cp437);
  if (!g.graphics) {
    out += g.ch;
    return;
  }
  out += kGraphicsOn;
  out += g.ch;
  out += kGraphicsOff;
}

void merge_switches(std::string& out, size_t from) {
  const std::string pair = std::string(kGraphicsOff) + kGraphicsOn;
  size_t write = from;
  for (size_t read = from; read < out.size();) {
    if (out.compare(read, pair.size(), pair) == 0) {
      read += pair.size();
      continue;
    }
    out[write++] = out[read++];
  }
  out.resize(write);
}

}  // namespace console::dec
