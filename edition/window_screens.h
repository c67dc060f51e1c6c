// The pop-up windows as a reader sees them over their screens: the help windows, the search
// window with its hits, the save dialog, the notice that bulletins cannot be saved, and a remote
// caller's idle and time notices. Each is drawn by the program's own pop-up code on a console of
// its own, fed scripted keys, and taken as it stands when the pop-up waits.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "console/screen_model.h"
#include "issue/content.h"

namespace edition {

struct WindowScreen {
  std::string stem;   // "01-help-page-one"
  std::string title;  // CP437, "Help over Page One"
  console::ScreenModel screen;
  const issue::Article* over;  // the article or bulletin it is called from; nullptr: Page One
};

// The article and the bulletin the windows are called from, on their first pages: the first
// article of two pages or more in reading order (its prompt pages on), and the first bulletin.
// Throws EditionError when `entries` (Page One's) lead to none.
struct WindowOrigins {
  const issue::Article* article = nullptr;
  const issue::Article* bulletin = nullptr;
};
WindowOrigins window_origins(std::span<const issue::PageOneEntry> entries);

// Every pop-up window over its screen, in the order a reader meets them. Throws EditionError
// when the issue has no screens to call them from.
std::vector<WindowScreen> window_screens();

}  // namespace edition
