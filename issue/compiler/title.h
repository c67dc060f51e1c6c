// The animated title: a picture replayed piece by piece, the frame first and then the letters,
// each drawing step followed by a short run of "ESC[s" that changes nothing on the screen but
// paces the drawing on a slow line.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace content {

// What the picture left on the screen.
struct FinalScreen {
  console::Grid cells{};
  int cursor_row = 1, cursor_col = 1;
  uint8_t pen = console::kDefaultAttr;  // the ANSI driver's attribute at the end
};

struct TitleReplay {
  std::string bytes;
  int steps = 0;
  int pacing_sequences = 0;     // ESC[s sequences
  double cells_per_step = 0;    // how many cells a step draws on average, at most
};

// The length of the "ESC[s" run after step `step`: mostly 3, now and then 2 or 4.
int pacing_after(int step);

// Replays `screen`: a clear in the colours most blank cells have, then every other cell in
// steps of `cells_per_step` cells of one attribute on average, box-drawing frame first (row by
// row), then blocks and shades (column by column, so the letters grow from left to right), then
// the rest (row by row). Ends with the picture's cursor position and colours.
TitleReplay replay_title(const FinalScreen& screen, double cells_per_step);

// The replay whose size comes nearest `target_bytes` (at one cell a step, its pacing is about
// half of its bytes; longer steps make it smaller).
inline constexpr size_t kTitleTargetBytes = 15194;
TitleReplay replay_title(const FinalScreen& screen, size_t target_bytes = kTitleTargetBytes);

}  // namespace content
