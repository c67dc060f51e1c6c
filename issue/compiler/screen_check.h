// Checks every screen of the issue must pass: the bytes it may hold, and how it behaves on the
// 80x25 DOS console (run through the same screen model the program uses).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"
#include "issue/compiler/diagnostics.h"

namespace content {

// Where a problem in a screen is reported: a file (with the source line of every byte, when
// known) or a screen's name.
struct ScreenSource {
  std::string_view where;
  const std::vector<int>* line_of = nullptr;  // one entry per byte, or null
  int line_at(size_t offset) const;
};

// The screen begins with "\x1B[2J" and holds no byte below 32 but LF, ESC, 4 and 15.
void check_screen_bytes(const ScreenSource& src, std::string_view bytes, Diagnostics& diags);

// What a screen did on a fresh screen model, fed as the program sends it (LF as CR LF), without
// the LF that show_screen adds after it.
struct ModelRun {
  console::ScreenModel model;
  bool scrolled = false;
  size_t scroll_offset = 0;   // the byte that scrolled the screen first
  int lowest_row_drawn = 0;   // the lowest row a glyph was drawn on (0: none)
  size_t lowest_offset = 0;   // the first byte drawn on that row
};
ModelRun run_on_model(std::string_view bytes);

// How a picture must end on the screen.
enum class Ending {
  anywhere,      // not on row 25: the LF after it would scroll
  on_row_25,     // an advertisement the catalogue says ends on row 25
  above_prompt,  // a bulletin page: nothing below row 23, so the page prompt fits under it
};

// Runs `bytes` on the model and reports a scroll, a wrong last row, or drawing below row 23.
void check_on_model(const ScreenSource& src, std::string_view bytes, Ending ending,
                    Diagnostics& diags);

}  // namespace content
