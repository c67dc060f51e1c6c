// Pictures: the .pic markup (UTF-8 text with tags in braces) turned into CP437 bytes with ANSI
// sequences. The markup is described in issue/content/README.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/diagnostics.h"

namespace content {

// A compiled picture: its bytes, for every byte the source line it came from, and the words a
// listener hears for it (CP437, the {say} lines in order, one spoken line per '\n').
struct Picture {
  std::string bytes;
  std::vector<int> line_of;
  std::string spoken;
};

// A picture that does not begin with a screen clear gets one in front, so that "{c F/B}{cls}"
// clears, sets the colours and clears again.
Picture compile_picture(std::string_view where, std::string_view utf8, Diagnostics& diags);

// The SGR sequence that sets DOS attribute `attr` from scratch: reset, bright when the
// foreground is 8-15, blink when bit 7 is set, then the foreground and background colours.
std::string sgr_for_attr(uint8_t attr);

}  // namespace content
