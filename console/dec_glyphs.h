// The screen for a terminal that is not UTF-8: every CP437 glyph as one 7-bit byte. Lines and
// corners (and the few signs the set has) come from the DEC special graphics set, which every
// terminal of the vt100 line and its followers has in any locale; shades, blocks and the rest are
// their nearest ASCII.
#pragma once

#include <cstdint>
#include <string>

namespace console::dec {

// Selects the DEC special graphics set as G0, and ASCII again (no SO/SI needed).
inline constexpr const char* kGraphicsOn = "\x1B(0";
inline constexpr const char* kGraphicsOff = "\x1B(B";

// How a CP437 glyph is drawn: a byte of the graphics set (`graphics`) or of ASCII.
struct Glyph {
  char ch = ' ';
  bool graphics = false;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};
Glyph glyph(uint8_t cp437);

// Appends the glyph of `cp437`. A graphics glyph goes between kGraphicsOn and kGraphicsOff, so
// that whatever follows is ASCII again.
void append(uint8_t cp437, std::string& out);

// Drops the switches that change nothing from `out[from]` on: a kGraphicsOff right before a
// kGraphicsOn, so that a run of lines is one switch there and one back.
void merge_switches(std::string& out, size_t from = 0);

}  // namespace console::dec
