// What every page of the web edition is made of.
#include "edition/html_page.h"

#include "edition/html_grid.h"
#include "edition/html_text.h"
#include "edition/picture_words.h"

namespace edition {

// Supplies the strings that pages of the edition are put together from: relative paths, links, the
// head, the bar and the foot. path_of gives a page's place below the root, and href turns two
// pages into a relative link. link takes its label as finished HTML, so CP437 text goes through
// text_of first, while page_head escapes the title and description itself. page_foot expects the
// string that nav_bar returned, as it takes the links back out of it.
std::string cut(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  // A blank at width - 3 itself still counts, as the text before it leaves just enough room for
  // the dots: "one two three" at width 10 is cut at blank 7 and becomes "one two...", 10 bytes.
  // The subtraction is unsigned, so width must be at least 3.
  size_t at = text.rfind(' ', width - 3);
  std::string kept = text.substr(0, at == std::string::npos ? width - 3 : at);
  while (!kept.empty() && std::string_view(".,;:").find(kept.back()) != std::string_view::npos)
    kept.pop_back();
  return kept + "...";
}

std::string spoken(const IssuePage& page, size_t screen) {
  std::string words = picture_words(page, screen);
  return words.empty() ? visible_text(render(page.screens[screen])) : words;
}

std::string path_of(const IssuePage& p) {
  if (p.kind == PageKind::page_one) return "index.html";
  return p.folder + "/" + p.stem + ".html";
}

std::string href(const IssuePage& from, const IssuePage& to, const std::string& anchor) {
  std::string hash = anchor.empty() ? "" : "#" + anchor;
  // Addresses are compared, not contents: the bare "#p2" form needs both arguments to be the same
  // object.
  if (&from == &to && !anchor.empty()) return hash;
  bool from_root = from.kind == PageKind::page_one, to_root = to.kind == PageKind::page_one;
  if (!from_root && !to_root && from.folder == to.folder) return to.stem + ".html" + hash;
  // One "../" is enough only while a page's folder lies directly below the root.
  return (from_root ? "" : "../") + path_of(to) + hash;
}

std::string up_of(const IssuePage& p) { return p.kind == PageKind::page_one ? "" : "../"; }

std::string text_of(const std::string& cp437) { return html_escape(utf8_of(cp437)); }

std::string anchor_of(const IssuePage& p, size_t i) {
  // The keys script counts sections whose id begins with "p" and moves to #p1, #p2 and so on, so
  // an article of a single screen needs "p1" too.
  return p.screens.size() > 1 || p.kind == PageKind::article ? "p" + std::to_string(i + 1)
                                                             : "screen";
}

std::string art_of(const IssuePage& p, size_t i) { return "art/" + p.folder + "/" + screen_stem(p, i); }

// The caller opens <main> after this, as page_foot closes it. The fields up, kind and links go in
// unescaped.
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

std::string link(const std::string& to, const std::string& label, const std::string& keys) {
  std::string key = keys.empty() ? "" : " data-key=\"" + keys + "\"";
  return "<a href=\"" + html_escape(to) + "\"" + key + ">" + label + "</a>";
}

std::string nav_bar(const std::vector<std::string>& links, const std::string& up) {
  std::string out = "<nav class=\"bar\" aria-label=\"The edition\">";
  for (size_t i = 0; i < links.size(); ++i) out += (i ? " | " : "") + links[i];
  out += std::string(links.empty() ? "" : " | ") + link(up + "help.html", "Help (F1)", "F1") +
         " | " + link(up + "search.html", "Search (F3)", "F3") + " | " +
         link(up + "gallery.html", "Gallery");
  return out + "</nav>\n";
}

std::string page_foot(const std::string& bar) {
  // The first '>' must end the opening nav tag, so no attribute of that tag may contain one.
  std::string links = bar.substr(bar.find('>') + 1);
  links = links.substr(0, links.rfind("</nav>"));
  return "</main>\n<footer class=\"bar\"><p>" + links + "</p></footer>\n</body>\n</html>\n";
}

}  // namespace edition
