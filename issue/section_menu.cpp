// The menu loop shared by every section of the magazine.
#include "issue/section_menu.h"

#include "console/console.h"
#include "console/dos.h"
#include "issue/keys.h"
#include "reader/position.h"
#include "reader/reading.h"
#include "shell/shell.h"

namespace issue {
namespace {

using console::dos::kEsc;

// Runs one item by its kind; `then` goes on into a submenu's items.
void run_item(const MenuItem& item, MenuPath then = {}) {
  switch (item.kind) {
    case ItemKind::article:
      reader::read_article(*item.article, then.page);
      break;
    case ItemKind::single_screen:
      // Held until any key; a key typed while it was drawn dismisses it.
      console::show_screen(item.screen);
      console::read_key();
      break;
    case ItemKind::submenu:
      section_menu(*item.submenu, then);
      break;
  }
}

}  // namespace

void section_menu(const Section& section, MenuPath open_first) {
  reader::Here here({reader::PlaceKind::menu, &section});
  if (!open_first.items.empty())
    run_item(*open_first.items.front(), {open_first.items.subspan(1), open_first.page});
  for (;;) {
    console::show_screen(section.menu);
    for (;;) {
      console::flush_typeahead();
      uint8_t key = console::read_key();
      if (shell::menu_key(key, 2, false)) continue;  // F1's window restores what it covered
      if (key == kEsc || upper_key(key) == 'R') return;
      if (const MenuItem* item = find_item(section, key)) {
        run_item(*item);
        break;  // show the menu again
      }
    }
  }
}

}  // namespace issue
