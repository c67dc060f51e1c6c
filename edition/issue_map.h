// The whole issue laid out for the exporters: every page a reader can reach, in reading order,
// with the screens it shows and the names its files take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"
#include "issue/content.h"

namespace edition {

// `window`: a pop-up over the screen it is called from (help, search, save, notices).
enum class PageKind { opening, page_one, bulletin, menu, single_screen, article, closing, window };

// A key on a page's screen and the page it leads to.
struct KeyLink {
  char key;  // the letter drawn between the angle brackets
  int target;
  std::string label = {};  // a menu item: its title as the menu box shows it (CP437)
};

// One page of the issue: a fixed screen, a menu, a single screen, a bulletin or an article.
struct IssuePage {
  PageKind kind;
  std::string folder;  // "03-editors-corner"
  std::string stem;    // "02-long-night-of-the-nodes"
  std::string title;   // CP437, "The Long Night of the Nodes"
  std::string where;   // CP437, the section or group it belongs to: "Editor's Corner"
  // What a fresh console is fed to show each of its screens as the reader sees them when the
  // program waits for a key: the screen, the LF that shows it, and under a page the prompt;
  // every LF already sent as CR LF.
  std::vector<std::string> screens;
  std::vector<issue::Screen> sources;  // the issue's screen behind each (nullptr: a pop-up's)
  std::vector<KeyLink> keys;  // menus and Page One: the entries and items, in table order
  int back = -1;  // the page R, ESC or any key returns to (-1: none); a pop-up: the page under it
  int next = -1;              // fixed screens: the one a key shows next
  const issue::Article* article = nullptr;  // articles and bulletins
  std::string writer = {};  // articles: the name in the byline under the title (CP437), or ""
};

// Every page in reading order: the opening screens, Page One, the bulletins, each section (its
// menu, then its items in key order, a submenu's items after the submenu), the closing screens,
// the pop-up windows.
const std::vector<IssuePage>& issue_pages();

// The name an article's byline gives under its title ("by Ray Okafor", "compiled by Sam
// Kettering, with help ...", "by Marty Szabo (\"Nightclerk\")"): the capitalised words after the
// first "by" of its first lines, up to a comma or a parenthesis; "" when no byline names a
// person ("gathered by the Quillpost staff").
std::string byline_writer(const issue::Article& article);

// The index of Page One in issue_pages().
int page_one_index();

// A screen's file stem: the page's stem, and for a page of several screens "-pNN".
std::string screen_stem(const IssuePage& page, size_t screen);

// What screen `screen` of `page` shows, for listings (CP437): "Editor's Corner: The Long Night
// of the Nodes, page 7 of 30"; the whole page without the page number when `screen` is -1.
std::string describe(const IssuePage& page, int screen = -1);

// The screen a fresh console shows after being fed `shown`.
console::ScreenModel render(std::string_view shown);

// A file-name form of CP437 `text`: lower-case letters and digits joined by single dashes,
// apostrophes dropped, a leading "the", "a" or "an" left out.
std::string slug(std::string_view text);

// CP437 `text` as UTF-8, every byte its glyph.
std::string utf8_of(std::string_view cp437);

}  // namespace edition
