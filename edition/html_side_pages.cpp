// The web edition's own pages: the help, the search and the gallery, and where a search hit leads.
#include "edition/html_edition.h"

#include "edition/ans_writer.h"
#include "edition/html_page.h"
#include "edition/html_text.h"

namespace edition {

// The link bar is built once and used at the top and the foot of the page. After the fixed key
// list come the pop-ups picked from pages_, in the order the issue lists them.
std::string Edition::help() const {
  std::string out = page_head({std::string(kIssue) + " - Help",
                               "How to read the web edition of " + std::string(kIssue) +
                                   " with the keys of the program: menus, pages, search.",
                               "", "screen"});
  // Escape goes to Page One, and so does any key that nothing else on the page takes, as "any"
  // asks for.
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
    // The kind is tested as well as the stem: an article's stem is made from its title, so one
    // with "help" in the title would otherwise turn up here.
    if (w.kind != PageKind::window || w.stem.find("help") == std::string::npos) continue;
    out += "<h2>" + text_of(w.title) + "</h2>\n" + picture_block(w, 0, "", {}, w.stem);
  }
  return out + page_foot(bar);
}

// The form and the empty status line and hit list are plain markup for the script to work on. No
// index data goes into this page.
std::string Edition::search() const {
  std::string out = page_head({std::string(kIssue) + " - Search",
                               "Find words on every page of " + std::string(kIssue) +
                                   ", offline in the browser, as F3 finds them in the program.",
                               "", "search"});
  std::string bar = nav_bar({link("index.html", "Page One")}, "");
  // The script tag stands last because a plain script runs as soon as the parser reaches it: the
  // form, the status line and the list above it exist by then.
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

// Makes one figure for each screen of each page, the pop-ups included, in reading order. The file
// names come from art_of, as they do in write_html, so the links match the files written.
std::string Edition::gallery() const {
  std::string out = page_head({std::string(kIssue) + " - Gallery",
                               "Every screen of " + std::string(kIssue) +
                                   " as a picture, with its ANSI art file and SAUCE record.",
                               "", "screen"});
  std::string bar = nav_bar({link("index.html", "Page One", "Escape")}, "");
  out += bar + "<main>\n<h1>Gallery</h1>\n<div class=\"gallery\">\n";
  for (const IssuePage& p : pages_) {
    for (size_t i = 0; i < p.screens.size(); ++i) {
      // A pop-up gets no HTML file of its own, so its figure links to the page it opens over,
      // without an anchor, as its screen number means nothing there. The caption still describes
      // the pop-up itself.
      const IssuePage& shown = p.kind == PageKind::window ? at(p.back) : p;
      std::string page_link = path_of(shown) + (p.kind == PageKind::window ? "" : "#" + anchor_of(p, i));
      std::string what = text_of(describe(p, static_cast<int>(i)));
      SauceFields f = sauce_for(p, i, 0);
      out += "<figure>";
      // Without PNG support no .png files are written, so both the image and the .png link below
      // are left out; the caption still links to the page and the .ans file.
      if (pictures_)
        out += "<a href=\"" + html_escape(page_link) + "\"><img src=\"" + art_of(p, i) +
               ".png\" width=\"360\" height=\"200\" loading=\"lazy\" alt=\"" + what + "\"></a>";
      // The SAUCE date is eight digits, year first, and is cut into three parts: "19940305" reads
      // 1994-03-05. A date shorter than six characters would make substr throw.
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

// Appends one link and one label for each index page, in index order, so entry n of both lists
// belongs to index page n. The caller passes them in empty.
void Edition::search_targets(const issue::SearchIndex& index, std::vector<std::string>& hrefs,
                    std::vector<std::string>& labels) const {
  for (int n = 0; n < index.page_count; ++n) {
    const issue::SearchPage& sp = index.pages[n];
    const IssuePage* found = nullptr;
    const issue::Article* article = &index.article_of(sp);
    std::string_view section = index.text_at(sp.section);
    // Articles are matched by address, not by title. The first page that holds the article is kept
    // as a fallback, and one whose section also matches replaces it and ends the search.
    for (const IssuePage& p : pages_) {
      if (p.article != article) continue;
      if (!found || p.where == section) found = &p;
      if (p.where == section) break;
    }
    // Pages count from 0 in the index and from 1 in the anchors: page 6 links to #p7. An article
    // with no page still gets an entry, or the later numbers would shift.
    hrefs.push_back(found ? path_of(*found) + "#p" + std::to_string(sp.page + 1) : "index.html");
    labels.push_back(found ? utf8_of(describe(*found, sp.page)) : "");
  }
}

}  // namespace edition
