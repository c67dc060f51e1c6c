// What a fresh console is fed to show a screen as the reader sees it while the program waits for
// a key, composed the way the magazine draws it: show_screen's screen and LF, and under a page of
// an article or bulletin the prompt page_prompt prints. Every LF goes as CR LF, as DOS's text
// mode writes it.
#pragma once

#include <string>

#include "issue/content.h"

namespace edition {

// A whole screen shown by itself: Page One, a menu, an opening or closing screen.
std::string shown_screen(issue::Screen screen);

// A page of an article or bulletin with the navigation prompt under it.
std::string shown_page(issue::Screen page);

}  // namespace edition
