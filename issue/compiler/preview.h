// A screen of the issue shown in today's terminal: run through the DOS screen model and printed
// as UTF-8 glyphs with SGR colours.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace content {

// The model's 25 rows as UTF-8 with SGR colours (bright foregrounds as 90-97, blink as 5),
// each row ending in a reset and a line feed.
std::string render_for_terminal(const console::ScreenModel& model);

// `bytes` fed to a fresh model as the program sends them, then rendered.
std::string preview_screen(std::string_view bytes);

}  // namespace content
