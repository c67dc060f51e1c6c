// The magazine's notes on its screens, from the issue's tables.
#include "shell/screen_notes.h"

#include <string>

#include "issue/content.h"
#include "issue/keys.h"
#include "issue/page_layout.h"
#include "issue/picture_text.h"
#include "popups/help.h"
#include "reader/reading.h"
#include "session/policy.h"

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

// Whether a text already asks for a key ("Press any key to begin.").
bool asks_for_a_key(std::string_view text) {
  return text.find("any key") != std::string_view::npos || text.find("strike a key") != std::string_view::npos;
}

// A screen held until any key: a picture says its words, a page of text its rows, and then that
// any key goes on, unless its own last words ask for a key already.
ScreenNote any_key_screen(issue::Screen screen) {
  ScreenNote n;
  n.known = true;
  n.words = words_of(screen);
  n.rows = n.words.empty();
  if (n.words.empty() || !asks_for_a_key(n.words.back())) n.keys = "Any key goes on.";
  return n;
}

// The function keys that work here, as a sentence: F1 help, F2 where it saves, F3 search, F4
// where a kept place can be opened; none in quick mode, which switches them off.
std::string function_keys(bool saves, bool goes_back) {
  if (issue::quick_mode == 1) return {};
  std::string keys = " F1 help";
  if (saves && session::policy().saves_allowed) keys += ", F2 save the article";
  keys += ", F3 search";
  if (goes_back && session::policy().keep_position) keys += ", F4 back to where you stopped";
  return keys + ".";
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
  if (count == 1) return "Keys: D or Escape leave.";
  if (page == 0) return "Keys: D next page, L last page, Escape leave.";
  if (page == count - 1) return "Keys: U previous page, B first page, D or Escape leave.";
  return "Keys: D next page, U previous page, B first page, L last page, Escape leave.";
}

// The content's marks of `page` a screen row each: a page of plain text has a mark a line of its
// text, and a line of 80 glyphs or more takes a row more for every 80 (the screen wraps it; its
// rows past the first go on with it); a drawn page has a mark a row already.
std::string screen_marks(issue::Screen page) {
  const char* marks = issue::page_layout(page);
  if (!marks) return {};
  std::string_view text = page;
  constexpr std::string_view kClear = "\x1B[2J";
  if (!text.starts_with(kClear) || text.find('\x1B', kClear.size()) != std::string_view::npos) return marks;
  text.remove_prefix(kClear.size());
  std::string rows;
  for (std::string_view m = marks; !m.empty() && !text.empty(); m.remove_prefix(1)) {
    const size_t end = std::min(text.find('\n'), text.size());
    rows += m.front();
    rows.append(end / console::kCols, '+');
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return rows;
}

// Page `page` of an article or a bulletin (`saves`: F2 saves it): where it stands, its rows (on
// the first page without the title and byline, said already), the prompt's keys.
ScreenNote page_note(const issue::Article& a, int page, bool saves) {
  ScreenNote n;
  n.known = n.rows = true;
  n.layout = screen_marks(a.pages[page]);
  if (page + 1 < a.count)
    if (const char* next = issue::page_layout(a.pages[page + 1])) n.goes_on = next[0] == 'p';
  std::string where = "Page " + std::to_string(page + 1) + " of " + std::to_string(a.count) + ", " + a.title;
  n.hidden = {std::string(reader::kPagePrompt.substr(1))};
  if (page == 0) {
    n.hidden.emplace_back(a.title);
    if (std::string by = byline(a.pages[0]); !by.empty()) {
      where += ", " + by;
      n.hidden.push_back(by);
    }
  }
  n.words = {where + "."};
  n.keys = prompt_keys(page, a.count) + function_keys(saves, false);
  return n;
}

// The keys line of a menu's entries, each said as a letter, then the function keys.
std::string keys_of(const std::vector<ScreenNote::Entry>& entries, bool page_one) {
  std::string keys = "Keys:";
  for (size_t i = 0; i < entries.size(); ++i) keys += (i ? ", " : " ") + entries[i].key;
  return keys + "." + function_keys(false, page_one);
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
  n.keys = keys_of(n.entries, false);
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
  n.keys = keys_of(n.entries, true);
  return n;
}

// The help window in words: what its keys do, said as a listener presses them.
ScreenNote help_note(bool page_one) {
  ScreenNote n;
  n.known = true;
  if (page_one) {
    n.words = {"Help for Page One.",
               "Press the letter of an entry to go to that part of the magazine. Each section has a "
               "menu of its own, and F1 brings help there and in every article.",
               "Q quits, with the closing screens. I quits at once.",
               "F3 searches the whole issue. F4 goes back to where you stopped last time."};
  } else {
    n.words = {"Help for reading and for the menus.",
               "In an article: D or Page Down, the next page. U or Page Up, the page before. "
               "B or Home, the first page. L or End, the last page. Escape leaves the article.",
               "F2, on any page of an article, saves the whole article to a text file.",
               "In any menu: R goes back to Page One. Q or Escape quits. I quits at once.",
               "F3 searches the whole issue."};
  }
  n.keys = "Any key closes the help.";
  return n;
}

// The note for `screen` if it is page of `a`.
bool find_page(const issue::Article& a, const char* screen, ScreenNote& out, bool saves = true) {
  for (int p = 0; p < a.count; ++p)
    if (a.pages[p] == screen) {
      out = page_note(a, p, saves);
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
  if (at == popups::help_page_1 || at == popups::help_page_2) return help_note(at == popups::help_page_1);
  ScreenNote out;
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    if (e.bulletin ? find_page(*e.bulletin, at, out, false) : find_in_section(*e.section, nullptr, at, out))
      return out;
  }
  return {};
}

}  // namespace shell
