// The whole issue compiled from the content folder: every screen's bytes, the articles cut into
// pages, the menus drawn, and every check run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "issue/compiler/catalogue.h"
#include "issue/compiler/diagnostics.h"
#include "issue/compiler/title.h"

namespace content {

// Reads a content file by its path relative to the content folder; nothing when it is missing.
using ReadFile = std::function<std::optional<std::string>(const std::string& path)>;

struct BuildOptions {
  // While the writers and the artist are still at work: a missing file becomes a one-page
  // stand-in screen naming it, and a page count that differs from the catalogue is a warning.
  bool allow_missing = false;
};

struct BuiltArticle {
  std::string symbol;  // the C++ name of its Article
  std::string title;   // CP437
  std::string file;
  std::vector<std::string> pages;
  int declared_pages = 0;
  int lines = 0;   // source lines (0 for a stand-in or a bulletin)
  int rows = 0;    // the rows they take on the console
  int widest = 0;  // the longest line, in characters
  bool missing = false;
};

struct BuiltItem {
  char key = 0;
  ItemKind kind = ItemKind::article;
  int article = -1;     // index into BuiltIssue::articles
  std::string screen;   // a single screen's bytes
  std::string submenu;  // the submenu's ID
  std::string title;    // CP437, as its menu box shows it
};

struct BuiltSection {
  std::string id;
  std::string name;  // CP437
  std::string unit;  // the generated file it lives in: its own ID, or its parent's
  std::string menu;
  std::vector<BuiltItem> items;
};

struct BuiltEntry {
  char key;
  std::string bulletin;  // a bulletin's ID, or empty
  std::string section;   // a section's ID, or empty
};

struct NamedScreen {
  std::string name;  // how --preview spells it
  std::string bytes;
};

// A screen and the words a listener hears for it (CP437, one spoken line per '\n').
struct SpokenScreen {
  std::string bytes;
  std::string text;
};

// A page of text and the marks of its rows (issue/compiler/layout.h).
struct LaidOutScreen {
  std::string bytes;
  std::string marks;
};

struct BuiltIssue {
  std::vector<NamedScreen> fixed;      // opening-1, opening-2, page-one, closing-1..3
  std::vector<BuiltArticle> bulletins;
  std::vector<BuiltArticle> articles;  // the savable articles, in catalogue order
  std::vector<BuiltSection> sections;  // sections and submenus, in catalogue order
  std::vector<BuiltEntry> entries;     // Page One's entries (not Quit), in screen order
  TitleReplay title;
  std::vector<SpokenScreen> spoken;    // every picture, Page One and the menus
  std::vector<LaidOutScreen> layouts;  // every page of an article or a bulletin, the text screens

  // Every screen of the issue by name: the fixed screens, "ID/N" for page N of a bulletin,
  // "ID" for a section's menu, "ID/K" for the first page or the screen of its item K, and
  // "ID/K/N" for page N of an article.
  std::vector<NamedScreen> all_screens() const;
};

BuiltIssue build_issue(const Catalogue& cat, const ReadFile& read, const BuildOptions& options,
                       Diagnostics& diags);

// The one-page stand-in for a missing file.
std::string stand_in_screen(std::string_view file);

}  // namespace content
