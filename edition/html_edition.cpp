// The web edition's page of an issue's page: its head, title, screens and lists.
#include "edition/html_edition.h"

#include <algorithm>

#include "edition/html_page.h"
#include "edition/html_text.h"
#include "edition/html_reading.h"
#include "edition/picture_words.h"
#include "edition/text_writer.h"
#include "issue/page_layout.h"

namespace edition {

// Builds the HTML of an issue page from its CP437 screens. The constructor collects the article
// indices and makes the UTF-8 titles and descriptions up front, since telling twins apart needs
// the whole set; page() then looks them up by index and joins head, bar, heading, screens, item
// list and foot. For each screen, screen_block() gives reading text plus the exact grid when
// layout_of() has row marks, and otherwise turns to picture_block(). Page numbers are positions in
// pages_, a reference, so the caller's vector must outlive the Edition and keep its order.
Edition::Edition(const std::vector<IssuePage>& pages, bool pictures) : pages_(pages), pictures_(pictures) {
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
          // Both texts change at once: with three alike, the first two get their keys and the
          // third stays bare, which still tells them apart.
          for (size_t k : {i, j}) (*texts)[k] += item_of(static_cast<int>(k));
        }
}

std::string Edition::page(int index) const {
  const IssuePage& p = at(index);
  Head head{titles_[static_cast<size_t>(index)], descriptions_[static_cast<size_t>(index)],
            up_of(p), p.kind == PageKind::article || p.kind == PageKind::bulletin ? "article"
                      : p.kind == PageKind::menu || p.kind == PageKind::page_one ? "menu"
                                                                                : "screen"};
  if (p.kind == PageKind::article) {
    auto it = std::find(articles_.begin(), articles_.end(), index);
    // The constructor put this index in articles_, so the search succeeds and it + 1 is valid. The
    // neighbours are the nearest articles in reading order, whatever pages lie between.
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
    // The targets #p1, #p2 here and in turn_links() count from 1 and must agree with the ids
    // screen_block() takes from anchor_of().
    std::string pages_list = "<nav class=\"pages\" aria-label=\"Pages\">Pages:";
    for (size_t i = 0; i < p.screens.size(); ++i)
      pages_list += " " + link("#p" + std::to_string(i + 1), std::to_string(i + 1));
    out += pages_list + "</nav>\n";
  }
  for (size_t i = 0; i < p.screens.size(); ++i) out += screen_block(index, i);
  out += items_list(index);
  return out + page_foot(bar);
}

// Takes the first key of the parent page that targets this one; without a parent or such a key,
// the stem serves instead. The leading space is there because the constructor appends the result
// to finished text.
std::string Edition::item_of(int index) const {
  const IssuePage& p = at(index);
  if (p.back < 0) return " (" + p.stem + ")";
  for (const KeyLink& k : at(p.back).keys)
    if (k.target == index) return " (" + utf8_of(p.where) + ", item " + k.key + ")";
  return " (" + p.stem + ")";
}

std::string Edition::description(int index) const {
  const IssuePage& p = at(index);
  if (p.kind == PageKind::page_one || p.kind == PageKind::menu) {
    std::string out = (p.kind == PageKind::page_one ? "Page One" : "The " + p.where + " menu") +
                      std::string(" of ") + kIssue + ", December 1993: ";
    std::vector<std::string> entries;
    for (const KeyLink& k : p.keys) {
      const IssuePage& t = at(k.target);
      // Q is dropped on both kinds of page, R on menus alone, so an R entry of Page One stays
      // listed.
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
  // Cut while still CP437, one byte a character. The constructor converts to UTF-8 later and may
  // add item_of()'s suffix, so the stored text can exceed 160 bytes.
  return cut(lead + page_words(p, 0), 160);
}

std::string Edition::sentence(std::string text) {
  // The empty test must come first, as back() on an empty string is undefined; empty text becomes
  // a lone full stop.
  if (text.empty() || std::string_view(".!?").find(text.back()) == std::string_view::npos)
    text += '.';
  return text;
}

std::string Edition::page_words(const IssuePage& p, size_t i) const {
  const char* marks = layout_of(p, i);
  if (!marks) return spoken(p, i);
  std::vector<CellRow> rows = page_rows(p.sources[i], render(p.screens[i]));
  std::string out;
  // The marks run one character per row up to a terminating zero, so the walk ends at whichever
  // runs out first, marks or rows.
  for (size_t row = 0; marks[row] && row < rows.size(); ++row) {
    if (std::string_view("PpLH").find(marks[row]) == std::string_view::npos) continue;
    std::string text = row_words(rows[row]);
    if (!text.empty()) out += (out.empty() ? "" : " ") + text;
  }
  return out.empty() ? spoken(p, i) : out;
}

// A non-null result also proves that sources[i] exists and is not null; page_words() and
// screen_block() index it on that ground.
const char* Edition::layout_of(const IssuePage& p, size_t i) {
  return i < p.sources.size() && p.sources[i] ? issue::page_layout(p.sources[i]) : nullptr;
}

std::string Edition::screen_block(int index, size_t i) const {
  const IssuePage& p = at(index);
  console::ScreenModel s = render(p.screens[i]);
  std::string id = anchor_of(p, i);
  if (const char* marks = layout_of(p, i)) {
    // The checkbox precedes both versions as their sibling, because CSS sibling selectors reach
    // only later elements; the label from files_line() finds it by the same id, such as p3-x.
    std::string out = "<section class=\"page\" id=\"" + id + "\">\n<input type=\"checkbox\" "
                      "class=\"exact\" id=\"" + id + "-x\">\n" + files_line(p, i, id + "-x") +
                      "<div class=\"read\">\n" + html_reading(page_rows(p.sources[i], s), marks) +
                      turn_links(index, i) +
                      "</div>\n";
    return out + html_grid(s, links_on(index, i, s)) + "</section>\n";
  }
  return picture_block(p, i, up_of(p), links_on(index, i, s), id);
}

std::string Edition::picture_block(const IssuePage& p, size_t i, const std::string& up,
                          const std::vector<CellLink>& links, const std::string& id) const {
  // A non-empty label also puts html_grid() in picture mode, where links leave the tab order and a
  // grid without links is announced as one image.
  std::string label = utf8_of(spoken(p, i));
  std::string out = "<div class=\"pic\" id=\"" + id + "\">\n" + files_line(p, i);
  // A picture with links says its words before its grid, for both.
  if (pictures_)
    out += "<img class=\"shot\" src=\"" + up + art_of(p, i) +
           ".png\" width=\"720\" height=\"400\" alt=\"" +
           (has_links(links) ? "" : html_escape(label)) + "\">\n";
  return out + html_grid(render(p.screens[i]), links, {}, label) + "</div>\n";
}

std::string Edition::turn_links(int index, size_t i) const {
  const IssuePage& p = at(index);
  if (p.kind != PageKind::article && p.kind != PageKind::bulletin) return "";
  // On page 2 of 5 this gives Previous #p1, Next #p3, First #p1, Last #p5; on page 5 the way back
  // replaces Next. The parent is read on every page, so articles and bulletins need a valid back.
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

std::string Edition::heading(const IssuePage& p) const {
  if (p.kind == PageKind::page_one) return std::string(kIssue) + ": Page One";
  if (p.kind == PageKind::menu) return text_of(p.where);
  return text_of(p.where) + ": " + text_of(p.title);
}

std::string Edition::files_line(const IssuePage& p, size_t i, const std::string& toggle) const {
  // A window's links get no prefix, so they resolve only from a page at the edition's root.
  std::string up = p.kind == PageKind::window ? "" : up_of(p);
  std::string which = p.screens.size() > 1 || p.kind == PageKind::article
                          ? "<h2>Page " + std::to_string(i + 1) + "</h2> " : "";
  std::string exact = toggle.empty() ? "" : "<label for=\"" + toggle + "\">Exact screen</label> ";
  return "<div class=\"label\">" + which + exact +
         link(up + art_of(p, i) + ".ans", "ANSI art (.ans)") +
         (pictures_ ? " " + link(up + art_of(p, i) + ".png", "picture (.png)") : "") +
         "</div>\n";
}

}  // namespace edition
