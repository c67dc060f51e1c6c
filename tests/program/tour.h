// A walk through the whole issue: key batches that show every screen at least once (the opening
// screens, Page One, every menu, every page of every article and bulletin, every single screen,
// the help window on a menu and on a page, the save dialog and the save notice, and the closing
// screens).
#pragma once

#include <string>
#include <vector>

namespace harness {

// The key batches of the walk, from the program's start without arguments to its end.
std::vector<std::string> tour_keys();

}  // namespace harness
