// Small facts the console's parts share: how many keys are held typed ahead, where an output
// path's bytes go and a terminal's size.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace console {

// The most DOS key bytes the key source holds typed ahead before it stops reading its input
// (a sequence held open can add its few bytes). Far above any typing: the menus discard
// type-ahead anyway.
inline constexpr size_t kTypeAheadKeys = 256;

// Where an output path's bytes go.
using Writer = std::function<void(std::string_view)>;

struct TerminalSize {
  int cols = 80;
  int rows = 25;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What gives the host terminal back its own colours and a visible cursor: the end of the last
// frame, and the last resort on a way out that did not finish it.
inline constexpr std::string_view kGiveBack = "\x1B[0m\x1B[?25h";

}  // namespace console
