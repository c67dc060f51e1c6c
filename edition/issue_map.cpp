// The issue's pages in reading order, walked once from the compiled tables.
#include "edition/issue_map.h"

#include <cctype>

#include "console/cp437.h"
#include "edition/ansi_screen.h"
#include "edition/shown.h"
#include "edition/window_screens.h"
#include "export/saved_article.h"

namespace edition {
namespace {

// Two-digit numbers keep the files in reading order when sorted by name.
std::string two_digits(int n) {
  // 3 gives "03" and 12 stays "12". From 100 on the names would no longer sort by number.
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// Builds the page list in one walk. Pages refer to one another by index, not by pointer, because
// the vector may move its elements as it grows; indices stay valid since pages are only ever
// appended.
class Walker {
 public:
  std::vector<IssuePage> pages;
  int page_one = -1;

  void walk() {
    int title = add_fixed(PageKind::opening, "00-opening", "01-title", "Title screen",
                          issue::opening_screen_1);
    int credits = add_fixed(PageKind::opening, "00-opening", "02-credits", "Credits",
                            issue::opening_screen_2);
    page_one = add_fixed(PageKind::page_one, "00-opening", "03-page-one", "Page One",
                         issue::page_one);
    pages[title].next = credits;
    pages[credits].next = page_one;

    std::vector<KeyLink> entries;
    // Bulletins share folder 01, so section_number starts at 1 and the first section takes 02. The
    // two counts are separate, so bulletins and sections may be mixed in the table without leaving
    // gaps.
    int bulletin_number = 0, section_number = 1;
    for (int i = 0; i < issue::page_one_entry_count; ++i) {
      const issue::PageOneEntry& e = issue::page_one_entries[i];
      if (e.bulletin) {
        entries.push_back({e.key, add_article(PageKind::bulletin, "01-bulletins",
                                              two_digits(++bulletin_number) + "-" +
                                                  slug(e.bulletin->title),
                                              "Bulletins", *e.bulletin, page_one)});
      } else {
        std::string folder = two_digits(++section_number) + "-" + slug(e.section->name);
        entries.push_back({e.key, add_section(*e.section, folder, "", page_one)});
      }
    }
    const issue::Screen closing[] = {issue::closing_screen_1, issue::closing_screen_2,
                                     issue::closing_screen_3};
    // The closing folder follows the last section, and the windows come after it: if the last
    // section is 05, these are 06 and 07.
    std::string folder = two_digits(section_number + 1) + "-closing";
    int previous = -1;
    for (int i = 0; i < 3; ++i) {
      std::string n = std::to_string(i + 1);
      int p = add_fixed(PageKind::closing, folder, two_digits(i + 1) + "-closing-" + n,
                        "Closing " + n, closing[i]);
      // The first closing screen is reached with Q from Page One, each later one through the
      // `next` of the one before. The last keeps next at -1.
      if (previous >= 0) pages[previous].next = p;
      else entries.push_back({'Q', p});
      previous = p;
    }
    // The keys are stored only now, when the index of every target is known.
    pages[page_one].keys = entries;

    std::string windows = two_digits(section_number + 2) + "-windows";
    for (WindowScreen& w : window_screens()) {
      int under = page_one;
      // Finds the first page of the article the pop-up opens over, and falls back to Page One. The
      // test of w.over matters: fixed screens have a null article, so a null would match the title
      // screen at index 0.
      for (size_t i = 0; w.over && i < pages.size(); ++i)
        if (pages[i].article == w.over) {
          under = static_cast<int>(i);
          break;
        }
      add({PageKind::window, windows, w.stem, w.title, "Windows", {ansi_screen(w.screen)},
           {nullptr}, {}, under, -1, nullptr});
    }
  }

 private:
  // Returns the new page's index, which callers keep for links and for filling in fields later.
  int add(IssuePage p) {
    pages.push_back(std::move(p));
    return static_cast<int>(pages.size()) - 1;
  }

  int add_fixed(PageKind kind, const std::string& folder, const std::string& stem,
                const std::string& title, issue::Screen s) {
    return add({kind, folder, stem, title, kind == PageKind::closing ? "Closing" : "Opening",
                {shown_screen(s)}, {s}, {}, -1, -1, nullptr});
  }

  int add_article(PageKind kind, const std::string& folder, const std::string& stem,
                  const std::string& where, const issue::Article& a, int back) {
    IssuePage p{kind, folder, stem, a.title, where, {}, {}, {}, back, -1, &a};
    // Bulletins keep an empty writer.
    if (kind == PageKind::article) p.writer = byline_writer(a);
    // screens and sources grow together, so entry i of both is the article's page i.
    for (int16_t i = 0; i < a.count; ++i) {
      p.screens.push_back(shown_page(a.pages[i]));
      p.sources.push_back(a.pages[i]);
    }
    return add(std::move(p));
  }

  // A section's menu, then its items; a submenu's pages follow its item, named after it.
  int add_section(const issue::Section& s, const std::string& folder, const std::string& prefix,
                  int back) {
    std::string where = s.name;
    // The menu is added before its items to come first in reading order. Its keys are set at the
    // end through the index, as the items added meanwhile may have moved it in memory.
    int menu = add({PageKind::menu, folder, prefix + "00-menu", where, where,
                    {shown_screen(s.menu)}, {s.menu}, {}, back, -1, nullptr});
    std::vector<KeyLink> keys;
    for (int i = 0; i < s.item_count; ++i) {
      const issue::MenuItem& it = s.items[i];
      // The prefix puts a submenu's files right after its item: if item 3 is "Reviews", its menu
      // becomes "03-reviews-00-menu" and its first item starts with "03-reviews-01-".
      std::string number = prefix + two_digits(i + 1);
      int target = -1;
      switch (it.kind) {
        case issue::ItemKind::article:
          target = add_article(PageKind::article, folder, number + "-" + slug(it.article->title),
                               where, *it.article, menu);
          break;
        case issue::ItemKind::single_screen:
          target = add({PageKind::single_screen, folder, number + "-" + slug(it.title),
                        it.title, where, {shown_screen(it.screen)}, {it.screen}, {}, menu, -1,
                        nullptr});
          break;
        case issue::ItemKind::submenu: {
          std::string_view name = it.submenu->name;
          std::string_view parent = s.name;
          // A submenu's name that starts with its parent's is shortened, so the file name does not
          // repeat it: "Reviews: Games" under "Reviews" leaves ": Games", which slug turns into
          // "games".
          if (name.substr(0, parent.size()) == parent) name.remove_prefix(parent.size());
          target = add_section(*it.submenu, folder, number + "-" + slug(name) + "-", menu);
          break;
        }
      }
      keys.push_back({it.key, target, it.title});
    }
    // R goes back to the page that called this menu, which for a submenu is the parent's menu. It
    // has no label, being no item of the table.
    keys.push_back({'R', back});
    pages[menu].keys = keys;
    return menu;
  }
};

// The walk runs on the first call and its result lives until the program ends, so references to
// the pages, and indices into them, stay good.
const Walker& walked() {
  static const Walker w = [] {
    Walker v;
    v.walk();
    return v;
  }();
  return w;
}

}  // namespace

std::string byline_writer(const issue::Article& article) {
  // The title block: the title, the byline, a rule; a byline further down is the text's own.
  constexpr int kTitleLines = 4;
  // Reads the first page alone, so the article must have at least one.
  std::string_view text = article.pages[0];
  int lines = 0;
  for (size_t start = 0; start < text.size() && lines < kTitleLines; ++lines) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    for (size_t at = line.find("by "); at != std::string_view::npos; at = line.find("by ", at + 1)) {
      // "by " must begin a word, so the end of "standby " does not count. The search is
      // case-sensitive: "By " is not found.
      if (at > 0 && line[at - 1] != ' ') continue;
      // Words that begin with a capital, up to the first that does not or a comma or "(".
      std::string name;
      size_t i = at + 3;
      // For "by Sam Kettering, with help", "Sam" ends at a space and the loop goes on; "Kettering"
      // ends at the comma, which stops it, giving "Sam Kettering". A second space in a row makes
      // an empty word and stops it too.
      while (i < line.size()) {
        size_t word_end = line.find_first_of(" ,(", i);
        if (word_end == std::string_view::npos) word_end = line.size();
        std::string_view word = line.substr(i, word_end - i);
        if (word.empty() || !std::isupper(static_cast<unsigned char>(word[0]))) break;
        name += (name.empty() ? "" : " ") + std::string(word);
        if (word_end >= line.size() || line[word_end] != ' ') break;
        i = word_end + 1;
      }
      // The first "by" decides, even with an empty name: after "by the" no later one is tried.
      return name;
    }
  }
  return "";
}

const std::vector<IssuePage>& issue_pages() { return walked().pages; }

int page_one_index() { return walked().page_one; }

std::string screen_stem(const IssuePage& page, size_t screen) {
  // Articles and bulletins get a page number even when they have a single screen, so theirs ends
  // in "-p01". `screen` counts from 0: 6 gives "-p07".
  if (page.screens.size() == 1 && page.kind != PageKind::article &&
      page.kind != PageKind::bulletin)
    return page.stem;
  return page.stem + "-p" + two_digits(static_cast<int>(screen) + 1);
}

std::string describe(const IssuePage& page, int screen) {
  std::string text = page.where + ": " + page.title;
  if (page.kind == PageKind::menu) text = page.where + ": the menu";
  if (page.kind == PageKind::page_one) text = "Page One";
  // A one-page article still says "page 1 of 1"; a one-page bulletin, like the fixed screens, gets
  // no number.
  if (screen >= 0 && (page.screens.size() > 1 || page.kind == PageKind::article))
    text += ", page " + std::to_string(screen + 1) + " of " + std::to_string(page.screens.size());
  return text;
}

console::ScreenModel render(std::string_view shown) {
  // A new model for each call, so nothing from an earlier screen is left in the picture.
  console::ScreenModel m;
  m.feed(shown);
  return m;
}

std::string slug(std::string_view text) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    // Skipped without marking a gap, so "Editor's" becomes "editors" and not "editor-s".
    if (c == '\'') continue;
    // CP437 letters above 127 count as gaps, which keeps file names in plain ASCII.
    if (b < 128 && std::isalnum(b)) {
      // The dash is written only when another letter or digit follows, so runs of other characters
      // give one dash and none stands at either end.
      if (gap && !out.empty()) out += '-';
      out += static_cast<char>(std::tolower(b));
      gap = false;
    } else {
      gap = true;
    }
  }
  // At most one leading article is removed: "The Long Night of the Nodes" gives
  // "long-night-of-the-nodes". A title that is just "A" stays "a", as there is no dash after it.
  for (std::string_view article : {"the-", "a-", "an-"})
    if (out.size() > article.size() && out.compare(0, article.size(), article) == 0)
      return out.substr(article.size());
  return out;
}

std::string utf8_of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += console::cp437_utf8(static_cast<uint8_t>(c));
  return out;
}

}  // namespace edition
