// The animated title: a picture replayed piece by piece, the frame first and then the letters,
// each drawing step followed by a short run of "ESC[s" that changes nothing on the screen but
// paces the drawing on a slow line.
#pragma once

#include <string>
#include <vector>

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

// The runs after `steps` steps: `pacing_after`'s, evened out to `total` sequences in all (0 for
// as they come) by moving runs toward three first and then threes to two or four, spread over
// the replay. Runs stay between 2 and 4 while `total` allows it.
std::vector<int> pacing_runs(int steps, int total);

// Replays `screen`: a clear in the colours most blank cells have, then every other cell in
// steps of `cells_per_step` cells of one attribute on average, box-drawing frame first (row by
// row), then blocks and shades (column by column, so the letters grow from left to right), then
// the rest (row by row), each step followed by its run of `pacing_runs(steps, pacing_total)`.
// Ends with the picture's cursor position and colours.
TitleReplay replay_title(const FinalScreen& screen, double cells_per_step, int pacing_total = 0);

// The replay of exactly `target_bytes` with `target_pacing` ESC[s, when a step size gives it;
// else the nearest (at one cell a step, the pacing is about half of the bytes; longer steps
// make the replay smaller).
inline constexpr size_t kTitleTargetBytes = 15194;
inline constexpr int kTitleTargetPacing = 2423;
TitleReplay replay_title(const FinalScreen& screen, size_t target_bytes = kTitleTargetBytes,
                         int target_pacing = kTitleTargetPacing);

}  // namespace content
