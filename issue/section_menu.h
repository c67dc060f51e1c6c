// The menu loop shared by every section of the magazine and the Fillers & Travel submenu.
#pragma once

#include "issue/content.h"

namespace issue {

// Shows the section's menu and runs the items the reader picks, until ESC or "R" asks to go back.
// Does not return when the reader quits.
void section_menu(const Section& section);

// The item of `section` whose key is `key` in either case, or nullptr.
const MenuItem* find_item(const Section& section, uint8_t key);

}  // namespace issue
