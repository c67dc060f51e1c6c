// The magazine's notes on its screens, from the issue's tables.
#include "shell/screen_notes.h"

#include <string>

#include "issue/content.h"
#include "issue/picture_text.h"
#include "reader/reading.h"

namespace shell {
namespace {

using console::ScreenNote;

// The lines of a picture's words.
std::vector<std::string> words_of(issue::Screen screen) {
  std::vector<std::string> lines;
  const char* text = issue::picture_text(screen);
  std::string_view rest = text ? text : "";
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    lines.emplace_back(rest.substr(0, nl));
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
  }
  return lines;
}

// A screen held until any key: a picture says its words, a page of text its rows.
ScreenNote any_key_screen(issue::Screen screen) {
  ScreenNote n;
  n.known = n.any_key = true;
  n.words = words_of(screen);
  n.rows = n.words.empty();
  return n;
}

// The byline under an article's title on its first page ("by Della Harmon, Editor"), if any.
std::string byline(issue::Screen first_page) {
  std::string_view rest = first_page;
  for (int line = 0; line < 5 && !rest.empty(); ++line) {
    size_t nl = rest.find('\n');
    std::string_view row = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    row.remove_prefix(std::min(row.size(), row.find_first_not_of(' ')));
    while (!row.empty() && (row.back() == ' ' || row.back() == '\r')) row.remove_suffix(1);
    if (row.starts_with("by ")) return std::string(row);
  }
  return {};
}

// What the page prompt's keys do on this page: only the ones that move somewhere.
const char* prompt_keys(int page, int count) {
  if (count == 1) return "D or ESC leave";
  if (page == 0) return "D next page, L last, ESC leave";
  if (page == count - 1) return "U previous, B first, D or ESC leave";
  return "D next page, U previous, B first, L last, ESC leave";
}

// Page `page` of an article or a bulletin: where it stands, its rows, the prompt's keys.
ScreenNote page_note(const issue::Article& a, int page) {
  ScreenNote n;
  n.known = n.rows = true;
  std::string where = "Page " + std::to_string(page + 1) + " of " + std::to_string(a.count) + ", " + a.title;
  if (page == 0)
    if (std::string by = byline(a.pages[0]); !by.empty()) where += ", " + by;
  n.words = {where};
  n.hidden = std::string(reader::kPagePrompt.substr(1));
  n.keys = prompt_keys(page, a.count);
  return n;
}

// The keys line of a menu's entries.
std::string keys_of(const std::vector<ScreenNote::Entry>& entries) {
  std::string keys = "Keys:";
  for (const ScreenNote::Entry& e : entries) keys += " " + e.key;
  return keys;
}

// A section's menu: its items as the menu box shows them, then the way back.
ScreenNote menu_note(const issue::Section& s, const issue::Section* parent) {
  ScreenNote n;
  n.known = true;
  n.words = words_of(s.menu);
  std::string_view menu = s.menu;
  for (int i = 0; i < s.item_count; ++i) {
    const issue::MenuItem& item = s.items[i];
    // An item the menu does not draw stays unlisted here too.
    if (menu.find(item.title) == std::string_view::npos) continue;
    n.entries.push_back({std::string(1, item.key), item.title});
  }
  n.entries.push_back({"R", std::string("Return to ") + (parent ? parent->name : "Page One")});
  n.keys = keys_of(n.entries);
  return n;
}

ScreenNote page_one_note() {
  ScreenNote n;
  n.known = true;
  n.words = words_of(issue::page_one);
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    n.entries.push_back({std::string(1, e.key), e.bulletin ? e.bulletin->title : e.section->name});
  }
  n.entries.push_back({"Q", "Quit"});
  n.keys = keys_of(n.entries);
  return n;
}

// The note for `screen` if it is page of `a`.
bool find_page(const issue::Article& a, const char* screen, ScreenNote& out) {
  for (int p = 0; p < a.count; ++p)
    if (a.pages[p] == screen) {
      out = page_note(a, p);
      return true;
    }
  return false;
}

// The note for `screen` if it belongs to section `s` (its menu, its items, its submenus).
bool find_in_section(const issue::Section& s, const issue::Section* parent, const char* screen,
                     ScreenNote& out) {
  if (s.menu == screen) {
    out = menu_note(s, parent);
    return true;
  }
  for (int i = 0; i < s.item_count; ++i) {
    const issue::MenuItem& item = s.items[i];
    switch (item.kind) {
      case issue::ItemKind::article:
        if (find_page(*item.article, screen, out)) return true;
        break;
      case issue::ItemKind::single_screen:
        if (item.screen == screen) {
          out = any_key_screen(item.screen);
          return true;
        }
        break;
      case issue::ItemKind::submenu:
        if (find_in_section(*item.submenu, &s, screen, out)) return true;
        break;
    }
  }
  return false;
}

}  // namespace

ScreenNote describe_screen(std::string_view screen) {
  const char* at = screen.data();
  for (issue::Screen s : {issue::opening_screen_1, issue::opening_screen_2, issue::closing_screen_1,
                          issue::closing_screen_2, issue::closing_screen_3})
    if (s == at) return any_key_screen(s);
  if (at == issue::page_one) return page_one_note();
  ScreenNote out;
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    if (e.bulletin ? find_page(*e.bulletin, at, out) : find_in_section(*e.section, nullptr, at, out))
      return out;
  }
  return {};
}

}  // namespace shell
