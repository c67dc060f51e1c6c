// The catalogue of the issue (issue/content/catalogue.txt): what Page One lists, which items each
// section holds, which file holds each text, and how many pages every article has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/diagnostics.h"

namespace content {

struct FixedScreen {
  std::string name;  // opening-1, opening-2, closing-1, closing-2, closing-3
  std::string file;
  bool animated = false;
  int line = 0;
};

enum class EntryKind { bulletin, section, quit, rule };

// One row of Page One's menu column.
struct PageOneRow {
  EntryKind kind = EntryKind::rule;
  char key = 0;
  std::string label;   // "Announcements": drawn "<A>nnouncements"
  std::string target;  // bulletin or section ID
  bool cyan = false;   // label in bright cyan instead of bright yellow
  int line = 0;
};

struct Bulletin {
  std::string id, title;
  int declared_pages = 0;
  std::vector<std::string> pages;  // picture files
  std::vector<int> page_lines;     // catalogue line of each page record
  int line = 0;
};

enum class ItemKind { article, screen, submenu };

struct Item {
  char key = 0;
  ItemKind kind = ItemKind::article;
  std::string title;
  std::string target;  // a file, or a submenu ID
  int pages = 0;       // articles: the page count promised
  bool hidden = false;
  bool blink = false;
  bool ends_on_row_25 = false;
  int long_line = 0;  // 80 or 81 when the article holds that line
  int line = 0;
};

struct Section {
  std::string id, name;
  std::string parent;  // set for a submenu: the section it is drawn over and lives with
  int box_column = 14;
  bool newline = false;  // the menu screen ends with a line feed
  std::string return_label = "Return";
  std::vector<Item> items;
  int line = 0;
};

struct Catalogue {
  std::string volume;
  std::vector<FixedScreen> screens;
  std::vector<PageOneRow> page_one;
  std::vector<Bulletin> bulletins;
  std::vector<Section> sections;  // sections and submenus, in file order

  const Section* section(std::string_view id) const;
  const Bulletin* bulletin(std::string_view id) const;
  const FixedScreen* screen(std::string_view name) const;
};

// Parses the catalogue's text and checks it: keys, references, box sizes, the long lines.
Catalogue parse_catalogue(std::string_view where, std::string_view text, Diagnostics& diags);

// The widest title an item box holds: the box is 37 columns, a row " <K> TITLE".
inline constexpr int kBoxWidth = 37;
inline constexpr int kMaxTitle = kBoxWidth - 5;

}  // namespace content
