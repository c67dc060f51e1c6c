// Facts of the PC and DOS the magazine was written for, in one place: the key bytes a DOS program
// reads, the scan codes that follow a 0 byte, the order of the colour numbers, and text mode's
// line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console::dos {

// Bytes as a DOS program reads them from the keyboard (and, for CR, LF and ESC, as the ANSI
// driver reads them in the output).
inline constexpr uint8_t kCtrlC = 3;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kLf = 10;
inline constexpr uint8_t kCr = 13;
inline constexpr uint8_t kEnter = kCr;
inline constexpr uint8_t kEsc = 27;

// PC scan codes of the plain keys, as they follow a 0 byte (the BIOS's codes for the keys with
// Shift, Ctrl or Alt held are in the key decoder's table).
namespace scan {
inline constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                         kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

// A DOS attribute numbers its colours blue 1, green 2, red 4; ANSI's SGR numbers them red 1,
// green 2, blue 4. The table turns either into the other (it swaps bits 0 and 2).
inline constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Text mode's line end: every LF written to the screen or a text file goes out as CR LF.
inline constexpr std::string_view kLineEnd = "\r\n";

// `bytes` as text mode writes them.
inline std::string text_mode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    if (c == '\n') out += kLineEnd;
    else out += c;
  }
  return out;
}

}  // namespace console::dos
