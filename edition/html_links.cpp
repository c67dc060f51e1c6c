// The web edition's links: the bar over a page, the links over a screen's cells, a menu's list
// of its entries.
#include "edition/html_edition.h"

#include <algorithm>

#include "edition/html_page.h"
#include "edition/html_text.h"

namespace edition {

std::vector<std::string> Edition::bar_links(int index) const {
  const IssuePage& p = at(index);
  std::vector<std::string> out;
  int page_one = page_one_index();
  if (p.kind == PageKind::page_one) {
    out.push_back(link(href(p, at(0)), "Title screens"));
    for (const KeyLink& k : p.keys)
      if (k.key == 'Q') out.push_back(link(href(p, at(k.target)), "Closing screens"));
    return out;
  }
  if (p.kind == PageKind::article) {
    auto it = std::find(articles_.begin(), articles_.end(), index);
    if (it != articles_.begin())
      out.push_back(link(href(p, at(*(it - 1))), "&larr; Previous article: " +
                                                     text_of(at(*(it - 1)).title)));
    if (it + 1 != articles_.end())
      out.push_back(link(href(p, at(*(it + 1))), "Next article: " +
                                                     text_of(at(*(it + 1)).title) + " &rarr;"));
  }
  // The title and the closing screens go on with any key; the last closing screen, where the
  // program ends, goes back to Page One.
  bool fixed = p.kind == PageKind::opening || p.kind == PageKind::closing;
  if (p.next >= 0) out.push_back(link(href(p, at(p.next)), "Next screen: " +
                                                                 text_of(at(p.next).title), "any"));
  if (p.back >= 0) {
    const IssuePage& b = at(p.back);
    // A single screen goes back with any key, a menu with R or ESC, an article with ESC.
    std::string keys = p.kind == PageKind::single_screen ? "Escape any" : "Escape";
    out.push_back(link(href(p, b), "Back to " + text_of(b.kind == PageKind::menu ? b.where
                                                                                 : b.title),
                       keys));
  }
  if (p.back != page_one && p.next != page_one)
    out.push_back(link(href(p, at(page_one)), "Page One", fixed && p.next < 0 ? "any" : ""));
  return out;
}

std::vector<CellLink> Edition::links_on(int index, size_t screen, const console::ScreenModel& s) const {
  const IssuePage& p = at(index);
  std::vector<CellLink> out;
  auto add = [&](const std::string& start, const std::string& to, const std::string& cls = "") {
    CellLink l{};
    if (!find_label(s, start, l)) return;
    l.href = to;
    l.cls = cls;
    out.push_back(l);
  };
  if (p.kind == PageKind::page_one || p.kind == PageKind::menu) {
    for (const KeyLink& k : p.keys) {
      const IssuePage& t = at(k.target);
      std::string key = std::string("<") + k.key + ">";
      // An item reads "<K> Title" in its box; Page One's entries "<K>abel"; a menu's way
      // back "<R>eturn" (its grey Page One entries do nothing there).
      if (p.kind == PageKind::page_one) add(key, href(p, t));
      else if (k.key == 'R') add("<R>eturn", href(p, t));
      else add(key + " " + k.label.substr(0, 8), href(p, t));
    }
  }
  if (p.kind == PageKind::article || p.kind == PageKind::bulletin) {
    int n = static_cast<int>(screen) + 1, count = static_cast<int>(p.screens.size());
    auto to = [&](int page) { return "#p" + std::to_string(page); };
    std::string back = href(p, at(p.back));
    add("<D>Pgdown", n < count ? to(n + 1) : back);
    add("<U>PgUp", to(std::max(1, n - 1)));
    add("<B>Begin", to(1));
    add("<L>Last Page", to(count));
    add("<ESC>Quit", back);
  }
  // "Press any key" goes where any key goes: on to the next screen, or back.
  int any = p.next >= 0 ? p.next : p.back >= 0 ? p.back : page_one_index();
  add("Press any key", href(p, at(any)));
  add("strike a key", href(p, at(any)));
  if (p.kind == PageKind::page_one || p.kind == PageKind::menu) {
    // The band's words, yellow and dark grey on cyan on the screen, are black on cyan in the
    // page's text, where they must be read.
    add("Quillpost Magazine", "", "band");
    add("Vol.", "", "band");
    inactive_runs(s, out);
  }
  return out;
}

std::string Edition::items_list(int index) const {
  const IssuePage& p = at(index);
  if (p.kind != PageKind::page_one && p.kind != PageKind::menu) return "";
  std::string out = "<nav class=\"items\" aria-label=\"Entries\"><ul>\n";
  for (const KeyLink& k : p.keys) {
    const IssuePage& t = at(k.target);
    std::string label = t.kind == PageKind::menu ? t.where : t.title;
    if (p.kind == PageKind::menu && k.key == 'R') label = "Return";
    if (k.key == 'Q') label = "Quit: the closing screens";
    std::string keys(1, k.key);
    if (p.kind == PageKind::menu && k.key == 'R') keys += " Escape";
    out += "<li>" + link(href(p, t), std::string("&lt;") + k.key + "&gt; " + text_of(label),
                         keys) +
           "</li>\n";
  }
  return out + "</ul></nav>\n";
}

}  // namespace edition
