// The web edition writer.
#include "export/html_writer.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"
#include "console/render.h"
#include "export/issue_map.h"

namespace exporter {
namespace {

// ---- the style sheet --------------------------------------------------------------------------

// A colour as CSS "#RRGGBB".
std::string css_colour(uint32_t rgb) {
  // Eight bytes hold "#", six digits and the terminating zero, so `rgb` must fit in 24 bits; a
  // larger value would lose its last digits. Short values are padded: 0x0000AA gives "#0000AA".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb));
  return buf;
}

// The digits that end the class names. fg_class, bg_class and html_style all index this one table,
// which keeps the classes in the pages and the rules in the style sheet the same.
constexpr char kHex[] = "0123456789abcdef";

// The classes of an attribute's foreground (f0-ff, and k for blink) and of its background (b0-b7).
std::string fg_class(uint8_t attr) {
  std::string c = "f";
  c += kHex[attr & 15];
  // Bit 7 is blink, a second class beside the colour: 0x8F gives "ff k", 0x0F gives "ff".
  if (attr & 0x80) c += " k";
  return c;
}
// Three bits of background only, since the bit above them is blink: 0x1F gives "b1", and so does
// 0x9F.
std::string bg_class(uint8_t attr) { return std::string("b") + kHex[(attr >> 4) & 7]; }

// ---- finding what to link on a screen ------------------------------------------------------------

// One row of the screen as its CP437 bytes.
std::string row_bytes(const console::ScreenModel& s, int row) {
  std::string out;
  // One byte for every cell, blanks and zeros included, so that a byte's index is its column less
  // one. find_label counts on this.
  for (int col = 1; col <= console::kCols; ++col) out += static_cast<char>(s.cell(row, col).ch);
  return out;
}

// The cells of the first label on the screen that starts with `start` (CP437), running on to
// where two blanks or a non-ASCII character end it; false when the screen does not show it.
bool find_label(const console::ScreenModel& s, const std::string& start, CellLink& where) {
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text = row_bytes(s, row);
    size_t at = text.find(start);
    if (at == std::string::npos) continue;
    // The search for the end begins after `start`, so blanks or high bytes within `start` itself
    // never cut the label short.
    size_t end = at + start.size();
    while (end < text.size()) {
      auto b = static_cast<uint8_t>(text[end]);
      if (b < 0x20 || b > 0x7E) break;
      // A single blank belongs to the label; a blank followed by another, or by the end of the
      // row, ends it. In "  <D>Pgdown  " the match is at index 2 and the scan stops at index 11,
      // which gives columns 3 to 11: `end` is one past the label counted from 0, hence its last
      // column counted from 1.
      if (b == ' ' && (end + 1 >= text.size() || text[end + 1] == ' ')) break;
      ++end;
    }
    where.row = row;
    where.first = static_cast<int>(at) + 1;
    where.last = static_cast<int>(end);
    return true;
  }
  // `where` is left as it was when no row matches.
  return false;
}

// ---- pages ------------------------------------------------------------------------------------

// Where a page of the edition lives, from the edition's root.
std::string path_of(const IssuePage& p) {
  // Page One alone lies in the root. Every other page must be exactly one folder down, because
  // href and page_head climb back with a single "../".
  if (p.kind == PageKind::page_one) return "index.html";
  return p.folder + "/" + p.stem + ".html";
}

// A link from page `from` to `to` (and an anchor in it), relative, as file:// needs.
std::string href(const IssuePage& from, const IssuePage& to, const std::string& anchor = "") {
  std::string hash = anchor.empty() ? "" : "#" + anchor;
  // The same page is recognised by address, so both references must be to elements of the one page
  // list; a copy of a page would get a full path instead of the bare anchor.
  if (&from == &to && !anchor.empty()) return hash;
  bool from_root = from.kind == PageKind::page_one, to_root = to.kind == PageKind::page_one;
  // Pages in one folder name each other by file alone. Otherwise the path goes by way of the root:
  // from folder "a" to page "c" of folder "b" it is "../b/c.html", from Page One "b/c.html", and
  // back to Page One "../index.html".
  if (!from_root && !to_root && from.folder == to.folder) return to.stem + ".html" + hash;
  return (from_root ? "" : "../") + path_of(to) + hash;
}

std::string text_of(const std::string& cp437) { return html_escape(utf8_of(cp437)); }

// The head of a page, up to the opening of its main part.
std::string page_head(const IssuePage& p) {
  std::string up = p.kind == PageKind::page_one ? "" : "../";
  std::string title = p.kind == PageKind::page_one ? "Page One" : text_of(describe(p));
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>Quillpost Magazine, Vol.3 No.12 - " + title + "</title>\n"
         "<link rel=\"stylesheet\" href=\"" + up + "quillpost.css\">\n</head>\n<body>\n";
}

// `to` is escaped here but `label` goes in as it is, so that callers can pass entities such as
// "&larr;". Any text in a label must have gone through text_of or html_escape first.
std::string link(const std::string& to, const std::string& label) {
  return "<a href=\"" + html_escape(to) + "\">" + label + "</a>";
}

// The links of a page's navigation bar, joined.
std::string nav_bar(const std::vector<std::string>& links) {
  std::string out = "<nav class=\"bar\">";
  for (size_t i = 0; i < links.size(); ++i) out += (i ? " | " : "") + links[i];
  return out + "</nav>\n";
}

// Builds the HTML of single pages from the whole page list. Pages refer to each other by index in
// that list (`next`, `back`, a key's `target`), so the list must keep its order and outlive this
// object, which holds only a reference to it.
class Edition {
 public:
  explicit Edition(const std::vector<IssuePage>& pages) : pages_(pages) {
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].kind == PageKind::article) articles_.push_back(static_cast<int>(i));
  }

  // The whole HTML of page `index`.
  std::string page(int index) const {
    const IssuePage& p = pages_[static_cast<size_t>(index)];
    std::string out = page_head(p);
    // Built once and written twice, above and below the screens.
    std::vector<std::string> bar = bar_links(index);
    out += nav_bar(bar);
    out += "<main>\n<h1>" + heading(p) + "</h1>\n";
    if (p.kind == PageKind::article || p.kind == PageKind::bulletin) {
      std::string pages_list = "<nav class=\"pages\">Pages:";
      for (size_t i = 0; i < p.screens.size(); ++i)
        pages_list += " " + link("#p" + std::to_string(i + 1), std::to_string(i + 1));
      out += pages_list + "</nav>\n";
    }
    for (size_t i = 0; i < p.screens.size(); ++i) {
      // The screen is rendered before its links are made, because links_on finds the labels by
      // searching the finished cells.
      console::ScreenModel s = render(p.screens[i]);
      std::string id = p.screens.size() > 1 || p.kind == PageKind::article
                           ? "p" + std::to_string(i + 1)
                           : "screen";
      out += html_grid(s, links_on(index, i, s), id);
    }
    out += items_list(index);
    out += "</main>\n" + nav_bar(bar) + "</body>\n</html>\n";
    return out;
  }

 private:
  // There is no range check: a negative index, which `next` and `back` use for "none", would
  // become a huge one. Test for it before calling.
  const IssuePage& at(int i) const { return pages_[static_cast<size_t>(i)]; }

  std::string heading(const IssuePage& p) const {
    if (p.kind == PageKind::page_one) return "Quillpost Magazine, Vol.3 No.12: Page One";
    if (p.kind == PageKind::menu) return text_of(p.where);
    return text_of(p.where) + ": " + text_of(p.title);
  }

  // Back to the page before, on to the next screen, the articles either side.
  std::vector<std::string> bar_links(int index) const {
    const IssuePage& p = at(index);
    std::vector<std::string> out;
    int page_one = page_one_index();
    if (p.kind == PageKind::page_one) {
      // The title screens must be the first page of the list.
      out.push_back(link(href(p, at(0)), "Title screens"));
      for (const KeyLink& k : p.keys)
        if (k.key == 'Q') out.push_back(link(href(p, at(k.target)), "Closing screens"));
      return out;
    }
    if (p.kind == PageKind::article) {
      // The search always succeeds, since the constructor put the index of every article in
      // `articles_`. The first article gets no link back and the last none forward.
      auto it = std::find(articles_.begin(), articles_.end(), index);
      if (it != articles_.begin())
        out.push_back(link(href(p, at(*(it - 1))), "&larr; Previous article: " +
                                                       text_of(at(*(it - 1)).title)));
      if (it + 1 != articles_.end())
        out.push_back(link(href(p, at(*(it + 1))), "Next article: " +
                                                       text_of(at(*(it + 1)).title) + " &rarr;"));
    }
    if (p.next >= 0) out.push_back(link(href(p, at(p.next)), "Next screen: " +
                                                                   text_of(at(p.next).title)));
    if (p.back >= 0) {
      const IssuePage& b = at(p.back);
      out.push_back(link(href(p, b), "Back to " + text_of(b.kind == PageKind::menu ? b.where
                                                                                  : b.title)));
    }
    // Left out when the link before or after already leads to Page One, so the bar does not offer
    // it twice.
    if (p.back != page_one && p.next != page_one)
      out.push_back(link(href(p, at(page_one)), "Page One"));
    return out;
  }

  // The links over a screen's cells: menu entries and items, the page prompt.
  std::vector<CellLink> links_on(int index, size_t screen, const console::ScreenModel& s) const {
    const IssuePage& p = at(index);
    std::vector<CellLink> out;
    auto add = [&](const std::string& start, const std::string& to) {
      CellLink l{};
      // A label this screen does not show simply gets no link, so the callers below can ask for
      // every label a page of this kind might have.
      if (!find_label(s, start, l)) return;
      l.href = to;
      out.push_back(l);
    };
    if (p.kind == PageKind::page_one || p.kind == PageKind::menu) {
      for (const KeyLink& k : p.keys) {
        const IssuePage& t = at(k.target);
        // For a menu item only the first eight bytes of its label are searched for, and find_label
        // stretches the link over the rest of what is shown. Key A with the label "Letters to the
        // editor" looks for "<A> Letters ".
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
      // Paging down from the last screen leaves the page, while paging up from the first stays on
      // it. With three screens, screen 2 leads to #p3 and #p1, screen 3 to the page behind and
      // #p2, and screen 1 to #p2 and #p1.
      add("<D>Pgdown", n < count ? to(n + 1) : back);
      add("<U>PgUp", to(std::max(1, n - 1)));
      add("<B>Begin", to(1));
      add("<L>Last Page", to(count));
      add("<ESC>Quit", back);
    }
    return out;
  }

  // Under a menu, every item as a plain link (also those its screen does not show).
  std::string items_list(int index) const {
    const IssuePage& p = at(index);
    if (p.kind != PageKind::page_one && p.kind != PageKind::menu) return "";
    std::string out = "<nav class=\"items\"><ul>\n";
    for (const KeyLink& k : p.keys) {
      const IssuePage& t = at(k.target);
      std::string label = t.kind == PageKind::menu ? t.where : t.title;
      if (p.kind == PageKind::menu && k.key == 'R') label = "Return";
      // Comes after the other choices because it replaces the target's own title, on Page One and
      // menus alike.
      if (k.key == 'Q') label = "Quit: the closing screens";
      out += "<li>" + link(href(p, t), std::string("&lt;") + k.key + "&gt; " + text_of(label)) +
             "</li>\n";
    }
    return out + "</ul></nav>\n";
  }

  const std::vector<IssuePage>& pages_;
  // Indices into `pages_`, ascending, so that neighbours here are the previous and next article
  // even when other pages lie between them.
  std::vector<int> articles_;
};

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte does not harm UTF-8, as every byte of a multi-byte character is 0x80 or
  // above. A single pass also keeps the "&" of an entity just added from being escaped again.
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string html_glyph(uint8_t b) {
  // A zero cell becomes a blank, so it still takes up its column and the rest of the row stays
  // aligned.
  if (b == 0) return " ";
  return html_escape(console::cp437_utf8(b));
}

std::string html_grid(const console::ScreenModel& screen, const std::vector<CellLink>& links,
                      std::string_view id) {
  std::string out = "<pre class=\"screen\"";
  if (!id.empty()) out += " id=\"" + std::string(id) + "\"";
  out += ">";
  auto attr = [&](int row, int col) { return screen.cell(row, col).attr; };
  for (int row = 1; row <= console::kRows; ++row) {
    // A background run is one element, so that no seam shows inside a field of one colour; the
    // links and the foreground runs sit inside it.
    for (int col = 1; col <= console::kCols;) {
      // Blink is masked off along with the foreground, so a change in either does not split the
      // run. `bg_end` is inclusive, as are the ends of the two inner runs.
      int bg = (attr(row, col) >> 4) & 7, bg_end = col;
      while (bg_end < console::kCols && ((attr(row, bg_end + 1) >> 4) & 7) == bg) ++bg_end;
      if (bg != 0) out += "<span class=\"" + bg_class(attr(row, col)) + "\">";
      for (int c = col; c <= bg_end;) {
        const CellLink* on = nullptr;
        // Without a link here, the segment runs up to the column before the next link on the row.
        // With a link on columns 10 to 20 of an 80-column background run, the segments are 1 to 9,
        // 10 to 20 and 21 to 80.
        int seg_end = bg_end;
        for (const CellLink& l : links) {
          if (l.row != row) continue;
          if (l.first <= c && c <= l.last) on = &l;
          else if (l.first > c) seg_end = std::min(seg_end, l.first - 1);
        }
        if (on) {
          // A link that crosses into another background is closed with this run and opened again
          // in the next, as two <a> elements with one address. Otherwise the tags would overlap
          // instead of nest.
          seg_end = std::min(on->last, bg_end);
          out += "<a href=\"" + html_escape(on->href) + "\">";
        }
        for (int f = c; f <= seg_end;) {
          uint8_t fg = attr(row, f) & 0x8F;
          int f_end = f;
          while (f_end < seg_end && (attr(row, f_end + 1) & 0x8F) == fg) ++f_end;
          // Default cells need no span: they take their colour from the .screen rule, also inside
          // a link, which inherits it.
          bool plain = fg == console::kDefaultAttr;
          if (!plain) out += "<span class=\"" + fg_class(fg) + "\">";
          for (int x = f; x <= f_end; ++x) out += html_glyph(screen.cell(row, x).ch);
          if (!plain) out += "</span>";
          f = f_end + 1;
        }
        if (on) out += "</a>";
        c = seg_end + 1;
      }
      if (bg != 0) out += "</span>";
      col = bg_end + 1;
    }
    out += "\n";
  }
  return out + "</pre>\n";
}

std::string html_style() {
  std::string css =
      "/* Quillpost Magazine, Vol.3 No.12: the web edition's look. The screens are the DOS text\n"
      "   screen: 80x25 cells in the CGA colours, a font that draws box and block characters. */\n"
      "html { background: #000000; color: #AAAAAA; }\n"
      "body { margin: 1em; font-family: \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif; }\n"
      "h1 { font-size: 1.1em; color: #FFFF55; }\n"
      "a { color: #55FFFF; }\n"
      "nav { margin: 0.5em 0; }\n"
      ".screen { display: block; width: max-content; margin: 0 0 1em 0; padding: 0;\n"
      "  font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", \"Noto Sans Mono\", Consolas,\n"
      "    \"Lucida Console\", Menlo, monospace;\n"
      "  font-size: 16px; line-height: normal; letter-spacing: 0; font-variant-ligatures: none;\n"
      "  white-space: pre; color: #AAAAAA; background: #000000; }\n"
      ".screen a { color: inherit; text-decoration: none; }\n"
      ".screen a:hover, .screen a:focus { outline: 1px solid #FFFFFF; }\n"
      "/* DOS blink: the foreground goes and comes back, the background stays. */\n"
      "@keyframes qp-blink { 50% { color: transparent; } }\n"
      ".k { animation: qp-blink 0.914s step-end infinite; }\n"
      "@media (prefers-reduced-motion: reduce) { .k { animation: none; } }\n";
  for (int i = 0; i < 16; ++i)
    css += std::string(".f") + kHex[i] + " { color: " + css_colour(console::render::kCgaPalette[i]) +
           "; }\n";
  // Eight are enough, as bg_class keeps three bits. The backgrounds share the first half of the
  // foreground palette.
  for (int i = 0; i < 8; ++i)
    css += std::string(".b") + kHex[i] +
           " { background: " + css_colour(console::render::kCgaPalette[i]) + "; }\n";
  return css;
}

void write_html(const OutputDir& dir, const Tick& tick) {
  const std::vector<IssuePage>& pages = issue_pages();
  Edition edition(pages);
  // The name and place must agree with the link page_head writes into every page.
  dir.write("quillpost.css", html_style());
  for (size_t i = 0; i < pages.size(); ++i) {
    // A pop-up is shown in the gallery, over the page it is called from.
    if (pages[i].kind != PageKind::window)
      dir.write(path_of(pages[i]), edition.page(static_cast<int>(i)));
    // Counted for pop-ups too, although they get no file here: the total on the progress line
    // takes in the screens of every page, and would not be reached otherwise.
    for (size_t s = 0; s < pages[i].screens.size(); ++s) tick();
  }
}

}  // namespace exporter
