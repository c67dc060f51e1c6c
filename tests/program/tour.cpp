// The walk through the whole issue.
#include "tour.h"

#include "harness.h"
#include "issue/content.h"

namespace harness {
namespace {

// Every page of an article or bulletin, opened with `key`: page down past the last page leaves it.
void read_through(std::vector<std::string>& keys, char key, const issue::Article& article) {
  keys.emplace_back(1, key);
  for (int i = 0; i < article.count; ++i) keys.push_back("D");
}

// Every item of a section, the section opened with `key`; ESC leaves it.
void visit(std::vector<std::string>& keys, char key, const issue::Section& section) {
  keys.emplace_back(1, key);
  for (int i = 0; i < section.item_count; ++i) {
    const issue::MenuItem& item = section.items[i];
    switch (item.kind) {
      case issue::ItemKind::article: read_through(keys, item.key, *item.article); break;
      case issue::ItemKind::single_screen:
        keys.emplace_back(1, item.key);
        keys.push_back("x");  // any key leaves it
        break;
      case issue::ItemKind::submenu: visit(keys, item.key, *item.submenu); break;
    }
  }
  keys.push_back(kEsc);
}

}  // namespace

std::vector<std::string> tour_keys() {
  std::vector<std::string> keys = {"1", "2"};  // the two opening screens
  keys.push_back(kF1);  // the help window over Page One
  keys.push_back("x");
  bool helped = false, saved = false;
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    if (e.bulletin) {
      keys.emplace_back(1, e.key);
      keys.push_back(kF2);  // the notice that a bulletin cannot be saved, then its first page
      keys.push_back("x");
      keys.push_back(kEsc);
      read_through(keys, e.key, *e.bulletin);
    } else if (e.section) {
      if (!helped) {
        // The help window over a menu and over an article page, and the save dialog.
        helped = true;
        keys.emplace_back(1, e.key);
        keys.push_back(kF1);
        keys.push_back("x");
        for (int k = 0; k < e.section->item_count && !saved; ++k) {
          const issue::MenuItem& item = e.section->items[k];
          if (item.kind != issue::ItemKind::article) continue;
          saved = true;
          keys.emplace_back(1, item.key);
          keys.push_back(kF1);
          keys.push_back("x");
          keys.push_back(kF2);
          keys.push_back("tour");
          keys.push_back(kEsc);  // the dialog gives up, and the article is left
        }
        keys.push_back(kEsc);
      }
      visit(keys, e.key, *e.section);
    }
  }
  keys.push_back("Q");  // the closing screens, a key each
  keys.push_back("x");
  keys.push_back("x");
  keys.push_back("x");
  return keys;
}

}  // namespace harness
