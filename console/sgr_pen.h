// What an SGR parameter does to the ANSI driver's pen, for the stream's fast path and its
// dispatcher alike.
#pragma once

#include <array>
#include <cstdint>

#include "console/dos.h"
#include "console/screen_model.h"

namespace console {

// What an SGR parameter does to the pen: attr = (attr & keep) | set. Parameters from 100 on, and
// the renditions that are not the driver's, change nothing.
struct SgrEffect {
  uint8_t keep = 0xFF, set = 0;
};
inline constexpr int kSgrCount = 100;
inline constexpr std::array<SgrEffect, kSgrCount> kSgr = [] {
  std::array<SgrEffect, kSgrCount> t{};
  t[0] = {0x00, kDefaultAttr};  // reset
  t[1] = {0xFF, 0x08};          // bright
  t[5] = {0xFF, 0x80};          // blink
  for (int c = 0; c < 8; ++c) {
    t[30 + c] = {0xF8, static_cast<uint8_t>(dos::kAnsiColour[c])};
    t[40 + c] = {0x8F, static_cast<uint8_t>(dos::kAnsiColour[c] << 4)};
  }
  return t;
}();

// The pen after one SGR parameter.
inline constexpr uint8_t apply_sgr(uint8_t attr, int p) {
  if (p >= kSgrCount) return attr;
  return static_cast<uint8_t>((attr & kSgr[p].keep) | kSgr[p].set);
}

}  // namespace console
