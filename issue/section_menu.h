// The menu loop shared by every section of the magazine and the Fillers & Travel submenu.
#pragma once

#include <cstdint>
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

// The item of `section` whose key is `key` in either case, or nullptr.
const MenuItem* find_item(const Section& section, uint8_t key);

// The Page One entry whose key is `key` in either case, or nullptr.
const PageOneEntry* find_entry(uint8_t key);

}  // namespace issue
