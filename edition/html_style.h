// The web edition's look: its style sheet, and its icon drawn from the issue's own art.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace edition {

// The style sheet every page links to: the colour classes, blink, the font stack, and where a
// page of text shows its exact screen and where its text to read.
std::string html_style();

// An SVG icon of the cells of `screen` from row `top`, column `left` (1-based), `rows` by `cols`:
// the block and shade glyphs drawn as the VGA font draws them, in their colours, on black.
std::string icon_svg(const console::ScreenModel& screen, int top, int left, int rows, int cols);

}  // namespace edition
