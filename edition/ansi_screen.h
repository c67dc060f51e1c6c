// A screen's end state drawn again as ANSI art: CP437 text with colour sequences and CR LF.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace edition {

// The screen as CP437 bytes: an attribute reset, a clear and a home, then row by row every cell up
// to the last one that shows something, a full SGR wherever the colours change, CR LF after every
// row shorter than 80 columns (a full row wraps by itself). Row 25 always draws its first cell, so
// a viewer shows all 25 rows.
std::string ansi_screen(const console::ScreenModel& screen);

}  // namespace edition
