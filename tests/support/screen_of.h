// The screen a fresh console shows after show_screen(text): what the tests compare a program's
// screen with.
#pragma once

#include <string_view>

#include "console/screen_model.h"

namespace support {

inline console::ScreenModel screen_of(std::string_view text) {
  console::ScreenModel m;
  for (char c : text) {
    if (c == '\n') m.feed('\r');  // text mode: LF leaves as CR LF
    m.feed(static_cast<uint8_t>(c));
  }
  m.feed(std::string_view("\r\n"));
  return m;
}

}  // namespace support
