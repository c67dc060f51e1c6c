// The walk through the whole issue.
#include "tour.h"

#include "harness.h"
#include "issue/content.h"

namespace harness {
namespace {

struct Walk {
  std::vector<std::string> keys;
  bool article_seen = false;  // the pop-ups over a page were shown

  // Every page of an article or bulletin, opened with `key`: page down past the last page
  // leaves it.
  void read_through(char key, const issue::Article& article) {
    keys.emplace_back(1, key);
    for (int i = 0; i < article.count; ++i) keys.push_back("D");
  }

  // The first article: the help window over its page, then the save dialog, given a name and
  // abandoned (which leaves the article); then every page.
  void read_article(char key, const issue::Article& article) {
    if (!article_seen) {
      article_seen = true;
      keys.emplace_back(1, key);
      keys.push_back(kF1);
      keys.push_back("x");
      keys.push_back(kF2);
      keys.push_back("tour");
      keys.push_back(kEsc);
    }
    read_through(key, article);
  }

  // Every item of a section opened with `key`, the help window over its menu first; ESC leaves
  // it.
  void visit(char key, const issue::Section& section) {
    keys.emplace_back(1, key);
    keys.push_back(kF1);
    keys.push_back("x");
    for (int i = 0; i < section.item_count; ++i) {
      const issue::MenuItem& item = section.items[i];
      switch (item.kind) {
        case issue::ItemKind::article: read_article(item.key, *item.article); break;
        case issue::ItemKind::single_screen:
          keys.emplace_back(1, item.key);
          keys.push_back("x");  // any key leaves it
          break;
        case issue::ItemKind::submenu: visit(item.key, *item.submenu); break;
      }
    }
    keys.push_back(kEsc);
  }
};

}  // namespace

std::vector<std::string> tour_keys() {
  Walk walk;
  walk.keys = {"1", "2"};  // the two opening screens
  walk.keys.push_back(kF1);  // the help window over Page One
  walk.keys.push_back("x");
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    if (e.bulletin) {
      walk.keys.emplace_back(1, e.key);
      walk.keys.push_back(kF2);  // the notice that a bulletin cannot be saved, then its first page
      walk.keys.push_back("x");
      walk.keys.push_back(kEsc);
      walk.read_through(e.key, *e.bulletin);
    } else if (e.section) {
      walk.visit(e.key, *e.section);
    }
  }
  for (const char* key : {"Q", "x", "x", "x"}) walk.keys.push_back(key);  // the closing screens
  return walk.keys;
}

}  // namespace harness
