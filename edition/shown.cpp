// The screens as the magazine leaves them at a wait.
#include "edition/shown.h"

#include "console/dos.h"
#include "reader/reading.h"

namespace edition {

std::string shown_screen(issue::Screen screen) {
  return console::dos::text_mode(std::string(screen) + "\n");
}

std::string shown_page(issue::Screen page) {
  return shown_screen(page) + console::dos::text_mode(std::string(reader::kPagePrompt));
}

}  // namespace edition
