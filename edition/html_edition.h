// The web edition's pages, from the issue's pages in reading order: each page of the issue, the
// help, the search and the gallery. The page and its screens are composed in html_edition.cpp,
// its links in html_links.cpp, the edition's own pages in html_side_pages.cpp.
#pragma once

#include <string>
#include <vector>

#include "console/screen_model.h"
#include "edition/html_grid.h"
#include "edition/issue_map.h"
#include "issue/search_index.h"

namespace edition {

// The web edition of the issue's pages (in reading order, as issue_pages() gives them), with or
// without the pictures.
class Edition {
 public:
  // Every page's title and description, made once: two pages of one name are told apart by
  // the key that leads to them.
  Edition(const std::vector<IssuePage>& pages, bool pictures);

  // The whole HTML of page `index`.
  std::string page(int index) const;

  // The help page: the keys of the edition, and the program's help windows.
  std::string help() const;

  // The search page: a field, and the hits the search script finds in the index.
  std::string search() const;

  // The gallery: every screen as its picture, in reading order, with its files and SAUCE.
  std::string gallery() const;

  // The link from the edition's root to every searchable page of `index`, and what a hit says.
  void search_targets(const issue::SearchIndex& index, std::vector<std::string>& hrefs,
                      std::vector<std::string>& labels) const;

 private:
  const IssuePage& at(int i) const { return pages_[static_cast<size_t>(i)]; }

  // " (Some Reviews, item D)": the key that leads to page `index` from its menu.
  std::string item_of(int index) const;

  // What a search engine shows of a page (CP437): a menu's entries, each once; a page's
  // title and writer, then its words.
  std::string description(int index) const;

  // `text` ending as a sentence: a full stop after it unless it ends with one already, or
  // with a question or an exclamation mark.
  static std::string sentence(std::string text);

  // What screen `i` says in words (CP437): a page of text its paragraphs, lines and headings
  // (not its title block, its tables or its prompt), a picture the words the issue has for it.
  std::string page_words(const IssuePage& p, size_t i) const;

  // The marks of screen `i`'s rows when it is a page of text, else nullptr.
  static const char* layout_of(const IssuePage& p, size_t i);

  // One screen of page `index`: its label and files above it; a page of text as text to read
  // (on a narrow screen) and as the exact screen (on a wide one, or at a tap); a picture as its
  // picture and the exact screen.
  std::string screen_block(int index, size_t i) const;

  // Screen `i` of `p` as a picture (`up` the way to the edition's root): its label and files,
  // its PNG for a narrow screen, the exact screen with `links` for a wide one.
  std::string picture_block(const IssuePage& p, size_t i, const std::string& up,
                            const std::vector<CellLink>& links, const std::string& id) const;

  // Under a page read as text, the page prompt's ways on as links a finger can take.
  std::string turn_links(int index, size_t i) const;

  // The page's heading: Page One, the menu's name, or the section and the title.
  std::string heading(const IssuePage& p) const;

  // The label over a screen: which page it is, the switch to its exact screen (`toggle`, the
  // id of its checkbox, on a page of text), its ANSI art and its picture.
  std::string files_line(const IssuePage& p, size_t i, const std::string& toggle = "") const;

  // Back to the page before, on to the next screen, the articles either side.
  std::vector<std::string> bar_links(int index) const;

  // The links over a screen's cells: menu entries and items, the page prompt; the prompts that
  // only the script can answer.
  std::vector<CellLink> links_on(int index, size_t screen, const console::ScreenModel& s) const;

  // Under a menu, every item as a plain link (also those its screen does not show), each opened
  // by its key.
  std::string items_list(int index) const;

  const std::vector<IssuePage>& pages_;
  bool pictures_;
  std::vector<int> articles_;
  std::vector<std::string> titles_, descriptions_;
};

}  // namespace edition
