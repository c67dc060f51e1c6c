// Small facts the renderer's parts share: the parts of a DOS attribute, how bright it shows
// without colour, and a CSI sequence.
#pragma once

#include <string>
#include <string_view>

namespace console::render {

inline constexpr int fg_of(int attr) { return attr & 0x0F; }
inline constexpr int bg_of(int attr) { return (attr >> 4) & 0x07; }
inline constexpr bool blink_of(int attr) { return (attr & 0x80) != 0; }
inline constexpr bool bright_of(int attr) { return (attr & 0x08) != 0; }
// Without colour, a coloured background shows as reverse video.
inline constexpr bool reverse_of(int attr) { return bg_of(attr) != 0; }

// Without colour, brightness is the weight of the letters: bold (1) for the bright colours, faint
// (2) for dark grey, the colour of greyed-out entries, which bold would make stand out more than
// the live ones; 0 for the rest.
inline int weight_of(int attr) {
  int fg = attr & 0x0F;
  return fg == 0x08 ? 2 : bright_of(fg) ? 1 : 0;
}

// ESC [ params final.
inline void append_csi(std::string& out, std::string_view params, char final_byte) {
  out += "\x1B[";
  out += params;
  out += final_byte;
}

// ESC [ n final, the 1 left out (it is what a missing count means).
inline void append_csi(std::string& out, int n, char final_byte) {
  out += "\x1B[";
  if (n != 1) out += std::to_string(n);
  out += final_byte;
}

}  // namespace console::render
