// The menu loop shared by every section of the magazine and the Fillers & Travel submenu.
#pragma once

#include <span>

#include "issue/content.h"

namespace issue {

// Items to open at once, as if the reader had picked them one menu after the other: submenus,
// then at most one article, read from `page` (0-based).
struct MenuPath {
  std::span<const MenuItem* const> items;
  int16_t page = 0;
};

// Runs the items of `open_first` first, then shows the section's menu and runs the items the
// reader picks, until ESC or "R" asks to go back. Does not return when the reader quits.
void section_menu(const Section& section, MenuPath open_first = {});

}  // namespace issue
