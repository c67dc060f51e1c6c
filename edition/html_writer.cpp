// The web edition writer.
#include "edition/html_writer.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"
#include "console/render.h"
#include "edition/ans_writer.h"
#include "edition/html_grid.h"
#include "edition/html_reading.h"
#include "edition/html_script.h"
#include "edition/html_style.h"
#include "edition/issue_map.h"
#include "edition/picture_words.h"
#include "edition/png_writer.h"
#include "edition/text_writer.h"
#include "export/saved_article.h"
#include "issue/page_layout.h"
#include "issue/search_index.h"

namespace edition {
namespace {

// ---- words --------------------------------------------------------------------------------------

// `text` cut at a blank to at most `width` bytes, with "..." when cut (in place of the stop or
// comma it was cut after).
std::string cut(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  size_t at = text.rfind(' ', width - 3);
  std::string kept = text.substr(0, at == std::string::npos ? width - 3 : at);
  while (!kept.empty() && std::string_view(".,;:").find(kept.back()) != std::string_view::npos)
    kept.pop_back();
  return kept + "...";
}

// The words a listener hears for screen `screen` of `page` (CP437): the picture's own words where
// the issue has them, else what the screen shows as text.
std::string spoken(const IssuePage& page, size_t screen) {
  std::string words = picture_words(page, screen);
  return words.empty() ? visible_text(render(page.screens[screen])) : words;
}

// ---- pages ------------------------------------------------------------------------------------

constexpr const char* kIssue = "Quillpost Magazine, Vol.3 No.12";

// Where a page of the edition lives, from the edition's root.
std::string path_of(const IssuePage& p) {
  if (p.kind == PageKind::page_one) return "index.html";
  return p.folder + "/" + p.stem + ".html";
}

// A link from page `from` to `to` (and an anchor in it), relative, as file:// needs.
std::string href(const IssuePage& from, const IssuePage& to, const std::string& anchor = "") {
  std::string hash = anchor.empty() ? "" : "#" + anchor;
  if (&from == &to && !anchor.empty()) return hash;
  bool from_root = from.kind == PageKind::page_one, to_root = to.kind == PageKind::page_one;
  if (!from_root && !to_root && from.folder == to.folder) return to.stem + ".html" + hash;
  return (from_root ? "" : "../") + path_of(to) + hash;
}

// The way up from a page to the edition's root.
std::string up_of(const IssuePage& p) { return p.kind == PageKind::page_one ? "" : "../"; }

std::string text_of(const std::string& cp437) { return html_escape(utf8_of(cp437)); }

// The anchor of screen `i` of a page: "p7" on a page of several screens or an article, else
// "screen".
std::string anchor_of(const IssuePage& p, size_t i) {
  return p.screens.size() > 1 || p.kind == PageKind::article ? "p" + std::to_string(i + 1)
                                                             : "screen";
}

// Where a screen's files lie in the edition, from its root, without the extension.
std::string art_of(const IssuePage& p, size_t i) { return "art/" + p.folder + "/" + screen_stem(p, i); }

struct Head {
  std::string title, description;  // UTF-8, not yet escaped
  std::string up;                  // "" or "../"
  std::string kind;                // what the keys script does with the page
  std::string links = {};          // more <link> elements
};

// The head of a page, up to the opening of its body.
std::string page_head(const Head& h) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + html_escape(h.title) + "</title>\n"
         "<meta name=\"description\" content=\"" + html_escape(h.description) + "\">\n"
         "<link rel=\"stylesheet\" href=\"" + h.up + "quillpost.css\">\n"
         "<link rel=\"icon\" href=\"" + h.up + "favicon.svg\" type=\"image/svg+xml\">\n" + h.links +
         "<link rel=\"help\" href=\"" + h.up + "help.html\">\n"
         "<link rel=\"search\" href=\"" + h.up + "search.html\">\n"
         "<script src=\"" + h.up + "quillpost.js\" defer></script>\n"
         "</head>\n<body data-kind=\"" + h.kind + "\">\n";
}

// A link; `keys` the program's keys that open it ("A", "Escape any"), for the keys script.
std::string link(const std::string& to, const std::string& label, const std::string& keys = "") {
  std::string key = keys.empty() ? "" : " data-key=\"" + keys + "\"";
  return "<a href=\"" + html_escape(to) + "\"" + key + ">" + label + "</a>";
}

// The links of a page's navigation bar, joined, and the edition's own pages after them.
std::string nav_bar(const std::vector<std::string>& links, const std::string& up) {
  std::string out = "<nav class=\"bar\" aria-label=\"The edition\">";
  for (size_t i = 0; i < links.size(); ++i) out += (i ? " | " : "") + links[i];
  out += std::string(links.empty() ? "" : " | ") + link(up + "help.html", "Help (F1)", "F1") +
         " | " + link(up + "search.html", "Search (F3)", "F3") + " | " +
         link(up + "gallery.html", "Gallery");
  return out + "</nav>\n";
}

// The page's end: the bar's links again, the body closed.
std::string page_foot(const std::string& bar) {
  std::string links = bar.substr(bar.find('>') + 1);
  links = links.substr(0, links.rfind("</nav>"));
  return "</main>\n<footer class=\"bar\"><p>" + links + "</p></footer>\n</body>\n</html>\n";
}

class Edition {
 public:
  Edition(const std::vector<IssuePage>& pages, bool pictures) : pages_(pages), pictures_(pictures) {
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].kind == PageKind::article) articles_.push_back(static_cast<int>(i));
    for (size_t i = 0; i < pages.size(); ++i) {
      titles_.push_back(std::string(kIssue) + " - " + utf8_of(describe(pages[i])));
      descriptions_.push_back(utf8_of(description(static_cast<int>(i))));
    }
    // Pages of one name (the hidden items that share a placeholder) are told apart by their key.
    for (std::vector<std::string>* texts : {&titles_, &descriptions_})
      for (size_t i = 0; i < pages.size(); ++i)
        for (size_t j = i + 1; j < pages.size(); ++j)
          if ((*texts)[j] == (*texts)[i]) {
            for (size_t k : {i, j}) (*texts)[k] += item_of(static_cast<int>(k));
          }
  }

  // The whole HTML of page `index`.
  std::string page(int index) const {
    const IssuePage& p = at(index);
    Head head{titles_[static_cast<size_t>(index)], descriptions_[static_cast<size_t>(index)],
              up_of(p), p.kind == PageKind::article || p.kind == PageKind::bulletin ? "article"
                        : p.kind == PageKind::menu || p.kind == PageKind::page_one ? "menu"
                                                                                  : "screen"};
    if (p.kind == PageKind::article) {
      auto it = std::find(articles_.begin(), articles_.end(), index);
      if (it != articles_.begin())
        head.links += "<link rel=\"prev\" href=\"" + href(p, at(*(it - 1))) + "\">\n";
      if (it + 1 != articles_.end())
        head.links += "<link rel=\"next\" href=\"" + href(p, at(*(it + 1))) + "\">\n";
    }
    std::string out = page_head(head);
    std::string bar = nav_bar(bar_links(index), up_of(p));
    out += bar + "<main>\n<h1>" + heading(p) + "</h1>\n";
    if (p.kind == PageKind::article) {
      out += "<p class=\"files\">" +
             link(up_of(p) + "text/" + text_name(p), "The article as a text file") +
             " (UTF-8)</p>\n";
    }
    if (p.kind == PageKind::article || p.kind == PageKind::bulletin) {
      std::string pages_list = "<nav class=\"pages\" aria-label=\"Pages\">Pages:";
      for (size_t i = 0; i < p.screens.size(); ++i)
        pages_list += " " + link("#p" + std::to_string(i + 1), std::to_string(i + 1));
      out += pages_list + "</nav>\n";
    }
    for (size_t i = 0; i < p.screens.size(); ++i) out += screen_block(index, i);
    out += items_list(index);
    return out + page_foot(bar);
  }

  // The help page: the keys of the edition, and the program's help windows.
  std::string help() const {
    std::string out = page_head({std::string(kIssue) + " - Help",
                                 "How to read the web edition of " + std::string(kIssue) +
                                     " with the keys of the program: menus, pages, search.",
                                 "", "screen"});
    std::string bar = nav_bar({link("index.html", "Page One", "Escape any")}, "");
    out += bar + "<main>\n<h1>Help</h1>\n"
           "<p>The keys work as they do in the program (with the script on):</p>\n<dl>\n"
           "<dt>The highlighted letter of a menu entry</dt><dd>opens it</dd>\n"
           "<dt>R or ESC</dt><dd>goes back from a menu</dd>\n"
           "<dt>D or PgDn, U or PgUp</dt><dd>the next and the previous page of an article</dd>\n"
           "<dt>B or Home, L or End</dt><dd>its first and its last page</dd>\n"
           "<dt>ESC</dt><dd>leaves an article for its menu</dd>\n"
           "<dt>Any key</dt><dd>goes on from the title and the single screens</dd>\n"
           "<dt>F1 or ?</dt><dd>this help</dd>\n<dt>F3</dt><dd>the search</dd>\n</dl>\n"
           "<p>Without the script every link works all the same. The program's own help "
           "windows:</p>\n";
    for (size_t i = 0; i < pages_.size(); ++i) {
      const IssuePage& w = pages_[i];
      if (w.kind != PageKind::window || w.stem.find("help") == std::string::npos) continue;
      out += "<h2>" + text_of(w.title) + "</h2>\n" + picture_block(w, 0, "", {}, w.stem);
    }
    return out + page_foot(bar);
  }

  // The search page: a field, and the hits the search script finds in the index.
  std::string search() const {
    std::string out = page_head({std::string(kIssue) + " - Search",
                                 "Find words on every page of " + std::string(kIssue) +
                                     ", offline in the browser, as F3 finds them in the program.",
                                 "", "search"});
    std::string bar = nav_bar({link("index.html", "Page One")}, "");
    out += bar + "<main>\n<h1>Search</h1>\n"
           "<form id=\"find\" role=\"search\"><label for=\"q\">Find:</label> "
           "<input id=\"q\" name=\"q\" type=\"search\" autocomplete=\"off\"> "
           "<button type=\"submit\">Find</button></form>\n"
           "<noscript><p>The search runs as a script in the browser; with scripts off, the "
           "menus lead to every page.</p></noscript>\n"
           "<p id=\"status\" role=\"status\"></p>\n<ol id=\"hits\"></ol>\n"
           "<script src=\"search.js\"></script>\n";
    return out + page_foot(bar);
  }

  // The gallery: every screen as its picture, in reading order, with its files and SAUCE.
  std::string gallery() const {
    std::string out = page_head({std::string(kIssue) + " - Gallery",
                                 "Every screen of " + std::string(kIssue) +
                                     " as a picture, with its ANSI art file and SAUCE record.",
                                 "", "screen"});
    std::string bar = nav_bar({link("index.html", "Page One", "Escape")}, "");
    out += bar + "<main>\n<h1>Gallery</h1>\n<div class=\"gallery\">\n";
    for (const IssuePage& p : pages_) {
      for (size_t i = 0; i < p.screens.size(); ++i) {
        const IssuePage& shown = p.kind == PageKind::window ? at(p.back) : p;
        std::string page_link = path_of(shown) + (p.kind == PageKind::window ? "" : "#" + anchor_of(p, i));
        std::string what = text_of(describe(p, static_cast<int>(i)));
        SauceFields f = sauce_for(p, i, 0);
        out += "<figure>";
        if (pictures_)
          out += "<a href=\"" + html_escape(page_link) + "\"><img src=\"" + art_of(p, i) +
                 ".png\" width=\"360\" height=\"200\" loading=\"lazy\" alt=\"" + what + "\"></a>";
        out += "<figcaption>" + link(page_link, what) + "<br>" +
               link(art_of(p, i) + ".ans", ".ans") +
               (pictures_ ? " " + link(art_of(p, i) + ".png", ".png") : "") +
               "<br><span class=\"sauce\">SAUCE: " + text_of(f.title) + " / " + text_of(f.author) +
               " / " + text_of(f.group) + " / " + f.date.substr(0, 4) + "-" + f.date.substr(4, 2) +
               "-" + f.date.substr(6) + " / " + std::to_string(f.tinfo[0]) + "x" +
               std::to_string(f.tinfo[1]) + " / " + text_of(f.font) + "</span></figcaption>"
               "</figure>\n";
      }
    }
    return out + "</div>\n" + page_foot(bar);
  }

  // The link from the edition's root to every searchable page of `index`, and what a hit says.
  void search_targets(const issue::SearchIndex& index, std::vector<std::string>& hrefs,
                      std::vector<std::string>& labels) const {
    for (int n = 0; n < index.page_count; ++n) {
      const issue::SearchPage& sp = index.pages[n];
      const IssuePage* found = nullptr;
      const issue::Article* article = &index.article_of(sp);
      std::string_view section = index.text_at(sp.section);
      for (const IssuePage& p : pages_) {
        if (p.article != article) continue;
        if (!found || p.where == section) found = &p;
        if (p.where == section) break;
      }
      hrefs.push_back(found ? path_of(*found) + "#p" + std::to_string(sp.page + 1) : "index.html");
      labels.push_back(found ? utf8_of(describe(*found, sp.page)) : "");
    }
  }

 private:
  const IssuePage& at(int i) const { return pages_[static_cast<size_t>(i)]; }

  // " (Some Reviews, item D)": the key that leads to page `index` from its menu.
  std::string item_of(int index) const {
    const IssuePage& p = at(index);
    if (p.back < 0) return " (" + p.stem + ")";
    for (const KeyLink& k : at(p.back).keys)
      if (k.target == index) return " (" + utf8_of(p.where) + ", item " + k.key + ")";
    return " (" + p.stem + ")";
  }

  // What a search engine shows of a page (CP437): a menu's entries, each once; a page's
  // title and writer, then its words.
  std::string description(int index) const {
    const IssuePage& p = at(index);
    if (p.kind == PageKind::page_one || p.kind == PageKind::menu) {
      std::string out = (p.kind == PageKind::page_one ? "Page One" : "The " + p.where + " menu") +
                        std::string(" of ") + kIssue + ", December 1993: ";
      std::vector<std::string> entries;
      for (const KeyLink& k : p.keys) {
        const IssuePage& t = at(k.target);
        if ((p.kind == PageKind::menu && k.key == 'R') || k.key == 'Q') continue;
        std::string entry = t.kind == PageKind::menu ? t.where : t.title;
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
          entries.push_back(entry);
      }
      for (size_t i = 0; i < entries.size(); ++i) out += (i ? "; " : "") + entries[i];
      return sentence(out);
    }
    std::string lead = p.kind == PageKind::article || p.kind == PageKind::bulletin
                           ? sentence(p.where + ": " + p.title +
                                      (p.writer.empty() ? "" : ", by " + p.writer)) + " "
                           : "";
    return cut(lead + page_words(p, 0), 160);
  }

  // `text` ending as a sentence: a full stop after it unless it ends with one already, or
  // with a question or an exclamation mark.
  static std::string sentence(std::string text) {
    if (text.empty() || std::string_view(".!?").find(text.back()) == std::string_view::npos)
      text += '.';
    return text;
  }

  // What screen `i` says in words (CP437): a page of text its paragraphs, lines and headings
  // (not its title block, its tables or its prompt), a picture the words the issue has for it.
  std::string page_words(const IssuePage& p, size_t i) const {
    const char* marks = layout_of(p, i);
    if (!marks) return spoken(p, i);
    std::vector<CellRow> rows = page_rows(p.sources[i], render(p.screens[i]));
    std::string out;
    for (size_t row = 0; marks[row] && row < rows.size(); ++row) {
      if (std::string_view("PpLH").find(marks[row]) == std::string_view::npos) continue;
      std::string text = row_words(rows[row]);
      if (!text.empty()) out += (out.empty() ? "" : " ") + text;
    }
    return out.empty() ? spoken(p, i) : out;
  }

  // The marks of screen `i`'s rows when it is a page of text, else nullptr.
  static const char* layout_of(const IssuePage& p, size_t i) {
    return i < p.sources.size() && p.sources[i] ? issue::page_layout(p.sources[i]) : nullptr;
  }

  // One screen of page `index`: its label and files above it; a page of text as text to read
  // (on a narrow screen) and as the exact screen (on a wide one, or at a tap); a picture as its
  // picture and the exact screen.
  std::string screen_block(int index, size_t i) const {
    const IssuePage& p = at(index);
    console::ScreenModel s = render(p.screens[i]);
    std::string id = anchor_of(p, i);
    if (const char* marks = layout_of(p, i)) {
      std::string out = "<section class=\"page\" id=\"" + id + "\">\n<input type=\"checkbox\" "
                        "class=\"exact\" id=\"" + id + "-x\">\n" + files_line(p, i, id + "-x") +
                        "<div class=\"read\">\n" + html_reading(page_rows(p.sources[i], s), marks) +
                        turn_links(index, i) +
                        "</div>\n";
      return out + html_grid(s, links_on(index, i, s)) + "</section>\n";
    }
    return picture_block(p, i, up_of(p), links_on(index, i, s), id);
  }

  // Screen `i` of `p` as a picture (`up` the way to the edition's root): its label and files,
  // its PNG for a narrow screen, the exact screen with `links` for a wide one.
  std::string picture_block(const IssuePage& p, size_t i, const std::string& up,
                            const std::vector<CellLink>& links, const std::string& id) const {
    std::string label = utf8_of(spoken(p, i));
    std::string out = "<div class=\"pic\" id=\"" + id + "\">\n" + files_line(p, i);
    // A picture with links says its words before its grid, for both.
    if (pictures_)
      out += "<img class=\"shot\" src=\"" + up + art_of(p, i) +
             ".png\" width=\"720\" height=\"400\" alt=\"" +
             (has_links(links) ? "" : html_escape(label)) + "\">\n";
    return out + html_grid(render(p.screens[i]), links, {}, label) + "</div>\n";
  }

  // Under a page read as text, the page prompt's ways on as links a finger can take.
  std::string turn_links(int index, size_t i) const {
    const IssuePage& p = at(index);
    if (p.kind != PageKind::article && p.kind != PageKind::bulletin) return "";
    int n = static_cast<int>(i) + 1, count = static_cast<int>(p.screens.size());
    auto to = [&](int page) { return "#p" + std::to_string(page); };
    std::string back = href(p, at(p.back));
    std::string out = "<p class=\"turn\">";
    if (n > 1) out += link(to(n - 1), "Previous page") + " ";
    const IssuePage& b = at(p.back);
    out += n < count ? link(to(n + 1), "Next page")
                     : link(back, "Back to " + text_of(b.kind == PageKind::menu ? b.where : b.title));
    if (n > 1) out += " " + link(to(1), "First page");
    if (n < count) out += " " + link(to(count), "Last page");
    return out + "</p>\n";
  }

  std::string heading(const IssuePage& p) const {
    if (p.kind == PageKind::page_one) return std::string(kIssue) + ": Page One";
    if (p.kind == PageKind::menu) return text_of(p.where);
    return text_of(p.where) + ": " + text_of(p.title);
  }

  // The label over a screen: which page it is, the switch to its exact screen (`toggle`, the
  // id of its checkbox, on a page of text), its ANSI art and its picture.
  std::string files_line(const IssuePage& p, size_t i, const std::string& toggle = "") const {
    std::string up = p.kind == PageKind::window ? "" : up_of(p);
    std::string which = p.screens.size() > 1 || p.kind == PageKind::article
                            ? "<h2>Page " + std::to_string(i + 1) + "</h2> " : "";
    std::string exact = toggle.empty() ? "" : "<label for=\"" + toggle + "\">Exact screen</label> ";
    return "<div class=\"label\">" + which + exact +
           link(up + art_of(p, i) + ".ans", "ANSI art (.ans)") +
           (pictures_ ? " " + link(up + art_of(p, i) + ".png", "picture (.png)") : "") +
           "</div>\n";
  }

  // Back to the page before, on to the next screen, the articles either side.
  std::vector<std::string> bar_links(int index) const {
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

  // The links over a screen's cells: menu entries and items, the page prompt; the prompts that
  // only the script can answer.
  std::vector<CellLink> links_on(int index, size_t screen, const console::ScreenModel& s) const {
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

  // Under a menu, every item as a plain link (also those its screen does not show), each opened
  // by its key.
  std::string items_list(int index) const {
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

  const std::vector<IssuePage>& pages_;
  bool pictures_;
  std::vector<int> articles_;
  std::vector<std::string> titles_, descriptions_;
};

}  // namespace

void write_html(const saving::OutputDir& dir, const Tick& tick) {
  const std::vector<IssuePage>& pages = issue_pages();
  bool pictures = png_available();
  Edition edition(pages, pictures);
  dir.write("quillpost.css", html_style());
  // The icon: the big Q of the title's masthead, with its shadow.
  for (const IssuePage& p : pages)
    if (p.kind == PageKind::opening) {
      dir.write("favicon.svg", icon_svg(render(p.screens[0]), 5, 11, 6, 8));
      break;
    }
  dir.write("quillpost.js", keys_script());
  dir.write("search.js", search_script());
  std::vector<std::string> hrefs, labels;
  edition.search_targets(issue::search_index, hrefs, labels);
  dir.write("search-index.js", search_index_script(issue::search_index, hrefs, labels));
  dir.write("help.html", edition.help());
  dir.write("search.html", edition.search());
  dir.write("gallery.html", edition.gallery());
  const std::vector<std::vector<Made>> pngs = pictures ? screen_pngs() : std::vector<std::vector<Made>>{};
  for (size_t i = 0; i < pages.size(); ++i) {
    const IssuePage& p = pages[i];
    // A pop-up is shown in the gallery and the help, over the page it is called from.
    if (p.kind != PageKind::window) dir.write(path_of(p), edition.page(static_cast<int>(i)));
    if (p.kind == PageKind::article) dir.write("text/" + text_name(p), utf8_text(saving::saved_file(*p.article)));
    for (size_t s = 0; s < p.screens.size(); ++s) {
      dir.write(art_of(p, s) + ".ans", pack_file(p, s).bytes);
      if (pictures) dir.write(art_of(p, s) + ".png", bytes_of(pngs[i][s]));
      tick();
    }
  }
}

}  // namespace edition
