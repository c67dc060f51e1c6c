// The web edition's pieces: escaping, glyphs, a tiny screen as a grid, the style sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "console/screen_model.h"
#include "edition/export.h"
#include "edition/html_style.h"
#include "edition/html_writer.h"
#include "edition/issue_map.h"
#include "edition/picture_words.h"
#include "support/temp_folder.h"

namespace {

TEST(Html, EscapesWhatHtmlGivesAMeaningTo) {
  EXPECT_EQ(edition::html_escape("<D>Pgdown & \"more\" 'x' >"),
            "&lt;D&gt;Pgdown &amp; &quot;more&quot; &#39;x&#39; &gt;");
  EXPECT_EQ(edition::html_escape("plain text, \xE2\x95\x90"), "plain text, \xE2\x95\x90");
}

struct GlyphCase {
  uint8_t byte;
  const char* html;
};

class HtmlGlyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(HtmlGlyph, IsItsUnicodeCharacter) {
  EXPECT_EQ(edition::html_glyph(GetParam().byte), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, HtmlGlyph,
    testing::Values(GlyphCase{0, " "}, GlyphCase{1, "\u263A"}, GlyphCase{4, "\u2666"},
                    GlyphCase{7, "\u2022"}, GlyphCase{9, "\u25CB"}, GlyphCase{10, "\u25D9"},
                    GlyphCase{13, "\u266A"}, GlyphCase{15, "\u263C"}, GlyphCase{26, "\u2192"},
                    GlyphCase{27, "\u2190"}, GlyphCase{31, "\u25BC"}, GlyphCase{'<', "&lt;"},
                    GlyphCase{'&', "&amp;"}, GlyphCase{'A', "A"}, GlyphCase{0x7F, "\u2302"},
                    GlyphCase{0xB0, "\u2591"}, GlyphCase{0xDB, "\u2588"}));

TEST(Html, NoByteFrom1To31IsSentAsAControlCharacter) {
  for (int b = 1; b < 32; ++b) {
    std::string g = edition::html_glyph(static_cast<uint8_t>(b));
    ASSERT_FALSE(g.empty());
    EXPECT_GE(static_cast<uint8_t>(g[0]), 0x80) << b;
  }
}

// The rows of a grid, without the <pre> around them.
std::vector<std::string> rows_of(const std::string& grid) {
  std::vector<std::string> rows;
  size_t start = grid.find('>') + 1;
  for (size_t nl; rows.size() < 25 && (nl = grid.find('\n', start)) != std::string::npos;
       start = nl + 1)
    rows.push_back(grid.substr(start, nl - start));
  return rows;
}

TEST(Html, ATinyScreenBecomesRowsOfSpansByColour) {
  console::ScreenModel m;
  // Row 1: "A" bright yellow on cyan, "<" red on cyan, then blinking white on blue.
  m.feed("\x1B[1;33;46mA\x1B[0;31;46m<\x1B[5;37;44m!");
  std::string grid = edition::html_grid(m, {}, "p1");
  EXPECT_EQ(grid.substr(0, 27), "<pre class=\"screen\" id=\"p1\"");
  auto rows = rows_of(grid);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(grid.substr(grid.size() - 7), "</pre>\n");
  EXPECT_EQ(rows[0],
            "<span class=\"b3\"><span class=\"fe\">A</span><span class=\"f4\">&lt;</span></span>"
            "<span class=\"b1\"><span class=\"f7 k\">!</span></span>" + std::string(77, ' '));
  EXPECT_EQ(rows[1], std::string(80, ' '));
}

TEST(Html, LinksLieOverTheirCellsInsideTheColourRuns) {
  console::ScreenModel m;
  m.feed("\x1B[44m  ab cd  ");
  std::string grid = edition::html_grid(m, {{1, 3, 4, "x.html"}});
  auto rows = rows_of(grid);
  EXPECT_EQ(rows[0],
            "<span class=\"b1\">  <a href=\"x.html\">ab</a> cd  </span>" + std::string(71, ' '));
}

TEST(Html, StyleSheetHasTheCgaColoursAndBlink) {
  std::string css = edition::html_style();
  EXPECT_NE(css.find(".b3 { background: #00AAAA; }"), std::string::npos);
  EXPECT_NE(css.find(".f6 { color: #AA5500; }"), std::string::npos);
  EXPECT_NE(css.find(".fe { color: #FFFF55; }"), std::string::npos);
  EXPECT_NE(css.find("@keyframes"), std::string::npos);
  EXPECT_NE(css.find(".k { animation:"), std::string::npos);
  EXPECT_NE(css.find("\"DejaVu Sans Mono\""), std::string::npos);
  EXPECT_EQ(css.find("http"), std::string::npos);
  EXPECT_EQ(css.find("url("), std::string::npos);
}

}  // namespace

namespace {

// The links the screens of the written edition lay over their cells, page by page.
std::string slurp(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string out;
  if (!f) return out;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

int links_in_screens(const std::string& html) {
  int n = 0;
  for (size_t at = html.find("<pre"); at != std::string::npos; at = html.find("<pre", at + 1)) {
    size_t end = html.find("</pre>", at);
    for (size_t a = html.find("<a href", at); a < end; a = html.find("<a href", a + 1)) ++n;
  }
  return n;
}

TEST(HtmlEdition, EveryEntryAndItemOnAScreenIsALinkOverItsCells) {
  std::string root = new_temporary_folder("qp-html-");
  testing::internal::CaptureStderr();
  ASSERT_EQ(edition::export_issue("html", root, false), 0);
  testing::internal::GetCapturedStderr();
  struct Case {
    const char* page;
    int links;  // what the screen shows: entries, items and Return (hidden items are not drawn)
  };
  for (const Case& c : {Case{"index.html", 11}, Case{"02-bbs-newsstand-ads/00-menu.html", 11},
                        Case{"03-editors-corner/00-menu.html", 3},
                        Case{"04-fillers-travel/00-menu.html", 6},
                        Case{"04-fillers-travel/01-coming-soon-00-menu.html", 6},
                        Case{"06-roundabout/00-menu.html", 4}, Case{"07-some-reviews/00-menu.html", 4},
                        // Five links on each of the 30 pages' prompts.
                        Case{"03-editors-corner/02-long-night-of-the-nodes.html", 150},
                        Case{"01-bulletins/01-announcements.html", 25}})
    EXPECT_EQ(links_in_screens(slurp(root + "/" + c.page)), c.links) << c.page;
  std::string article = slurp(root + "/03-editors-corner/02-long-night-of-the-nodes.html");
  // The prompt of page 7 leads on to page 8, back to 6, and out to the menu.
  size_t p7 = article.find("id=\"p7\"");
  ASSERT_NE(p7, std::string::npos);
  size_t grid7 = article.find("<pre class=\"screen\"", p7);
  std::string page7 = article.substr(grid7, article.find("</pre>", grid7) - grid7);
  EXPECT_NE(page7.find("<a href=\"#p8\">&lt;D&gt;Pgdown</a>"), std::string::npos);
  EXPECT_NE(page7.find("<a href=\"#p6\">&lt;U&gt;PgUp</a>"), std::string::npos);
  EXPECT_NE(page7.find("<a href=\"#p30\">&lt;L&gt;Last Page</a>"), std::string::npos);
  EXPECT_NE(page7.find("<a href=\"00-menu.html\">&lt;ESC&gt;Quit this article</a>"),
            std::string::npos);
  EXPECT_NE(article.find("Next article: Two Modems and a Station Wagon"), std::string::npos);
  EXPECT_NE(article.find("Previous article: From the Editor&#39;s Desk"), std::string::npos);
  std::filesystem::remove_all(root);
}

}  // namespace

namespace {

TEST(Html, APictureIsOneImageToAScreenReaderItsRowsHidden) {
  console::ScreenModel m;
  m.feed("\x1B[44m Castle");
  std::string grid = edition::html_grid(m, {}, "screen", "The \"castle\" & more");
  EXPECT_EQ(grid.substr(0, grid.find('>') + 1),
            "<pre class=\"screen\" id=\"screen\" role=\"img\" "
            "aria-label=\"The &quot;castle&quot; &amp; more\">");
  auto rows = rows_of(grid);
  ASSERT_EQ(rows.size(), 25u);
  for (const std::string& row : rows) {
    EXPECT_EQ(row.substr(0, 25), "<span aria-hidden=\"true\">");
    EXPECT_EQ(row.substr(row.size() - 7), "</span>");
  }
}

// An image may hold no links: a picture with links (a menu) says its words before it and is
// hidden from speech whole, its links out of the tab order (the page's lists hold them).
TEST(Html, APictureWithLinksIsHiddenItsWordsSaidBeforeIt) {
  console::ScreenModel m;
  m.feed("\x1B[44m <A> Menu");
  std::string grid = edition::html_grid(m, {{1, 2, 4, "a.html"}}, "screen", "The \"menu\" & more");
  EXPECT_EQ(grid.substr(0, grid.find("\n<pre")),
            "<p class=\"sr\">The &quot;menu&quot; &amp; more</p>");
  EXPECT_NE(grid.find("<pre class=\"screen\" id=\"screen\" aria-hidden=\"true\">"), std::string::npos);
  EXPECT_EQ(grid.find("role=\"img\""), std::string::npos);
  EXPECT_NE(grid.find("<a href=\"a.html\" tabindex=\"-1\">&lt;A&gt;</a>"), std::string::npos);
}

TEST(Html, AnInactiveEntryIsASpanMarkedDisabled) {
  console::ScreenModel m;
  m.feed("\x1B[1;30m<N>ewsStand");
  auto rows = rows_of(edition::html_grid(m, {{1, 1, 11, "", "off", true}}));
  EXPECT_EQ(rows[0], "<span class=\"off\" aria-disabled=\"true\"><span class=\"f8\">&lt;N&gt;ewsStand</span></span>" +
                         std::string(69, ' '));
}

TEST(Html, VisibleTextLeavesOutArtAndRules) {
  console::ScreenModel m;
  m.feed("\xC9\xCD\xCD\xBB Title  here\r\n==========\r\n\xDB\xDB It's 3 -- ok");
  EXPECT_EQ(edition::visible_text(m), "Title here It's 3 -- ok");
}

// Every page of the written edition, by its path under the root.
std::map<std::string, std::string> edition_pages(const std::string& root) {
  std::map<std::string, std::string> pages;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.path().extension() == ".html")
      pages[std::filesystem::relative(e.path(), root).generic_string()] = slurp(e.path().string());
  return pages;
}

std::string between(const std::string& html, const std::string& start, const std::string& end) {
  size_t at = html.find(start);
  if (at == std::string::npos) return "";
  at += start.size();
  return html.substr(at, html.find(end, at) - at);
}

// An article links the articles either side and names its writer; a menu's entries are links,
// the grey ones disabled.
void expect_article_and_menu_links(std::map<std::string, std::string>& pages) {
  const std::string& article = pages["03-editors-corner/02-long-night-of-the-nodes.html"];
  EXPECT_NE(article.find("<link rel=\"prev\" href=\"01-from-the-editors-desk.html\">"), std::string::npos);
  EXPECT_NE(article.find("<link rel=\"next\" href=\"../04-fillers-travel/"), std::string::npos);
  EXPECT_NE(article.find("by Ray Okafor"), std::string::npos);
  EXPECT_NE(article.find("data-kind=\"article\""), std::string::npos);
  // The article's words stay text for a screen reader; the pictures are named by their words.
  EXPECT_EQ(article.find("role=\"img\""), std::string::npos);
  const std::string& menu = pages["03-editors-corner/00-menu.html"];
  EXPECT_NE(menu.find("<p class=\"sr\">Editor&#39;s Corner, on Page One"), std::string::npos);
  // The entries of Page One that a menu draws in dark grey do nothing there, and say so.
  EXPECT_NE(menu.find("aria-disabled=\"true\"><span class=\"f8\">&lt;A&gt;nnouncements"), std::string::npos);
  EXPECT_NE(menu.find("data-key=\"B\">&lt;B&gt; The Long Night of the Nodes</a>"), std::string::npos);
  EXPECT_NE(menu.find("data-key=\"R Escape\">&lt;R&gt; Return</a>"), std::string::npos);
}

// The title's prompt is a link and its picture is named by its words; the gallery holds every
// screen with its files.
void expect_title_and_gallery(std::map<std::string, std::string>& pages) {
  // The prompt reads and works without the script.
  const std::string& title = pages["00-opening/01-title.html"];
  size_t prompt = title.find("Press any key to begin<", title.find("<pre"));
  ASSERT_NE(prompt, std::string::npos);
  size_t linked = title.rfind("<a href=\"02-credits.html\"", prompt);
  EXPECT_TRUE(linked != std::string::npos && prompt - linked < 80);
  // The title is named by the words the issue gives it.
  std::string words = edition::picture_words(edition::issue_pages()[0], 0);
  ASSERT_FALSE(words.empty());
  EXPECT_NE(title.find("<p class=\"sr\">" + edition::html_escape(edition::utf8_of(words)) + "</p>"),
            std::string::npos);
  // The gallery shows every screen of the pack, the pop-ups too, each with its files.
  const std::string& gallery = pages["gallery.html"];
  size_t figures = 0;
  for (size_t at = gallery.find("<figure>"); at != std::string::npos; at = gallery.find("<figure>", at + 1))
    ++figures;
  size_t screens = 0;
  for (const edition::IssuePage& p : edition::issue_pages()) screens += p.screens.size();
  EXPECT_EQ(figures, screens);
  EXPECT_NE(gallery.find("art/11-windows/03-search.ans"), std::string::npos);
  EXPECT_NE(gallery.find("SAUCE: The Long Night of the Nodes 7/30 / Ray Okafor / Quillpost Magazine"),
            std::string::npos);
}

TEST(HtmlEdition, EveryPageHasATitleAndADescriptionOfItsOwn) {
  std::string root = new_temporary_folder("qp-html-");
  testing::internal::CaptureStderr();
  ASSERT_EQ(edition::export_issue("html", root, false), 0);
  testing::internal::GetCapturedStderr();
  std::map<std::string, std::string> titles, descriptions;
  for (const auto& [path, html] : edition_pages(root)) {
    std::string title = between(html, "<title>", "</title>");
    std::string description = between(html, "<meta name=\"description\" content=\"", "\">");
    EXPECT_FALSE(title.empty()) << path;
    EXPECT_GT(description.size(), 40u) << path;
    EXPECT_TRUE(titles.emplace(title, path).second) << path << " and " << titles[title] << ": " << title;
    EXPECT_TRUE(descriptions.emplace(description, path).second)
        << path << " and " << descriptions[description] << ": " << description;
    // Honest: one stop at a time, and none of a page's prompt.
    for (const char* wrong : {"!.", "?.", "....", "&lt;D&gt;Pgdown", "Press any key"})
      EXPECT_EQ(description.find(wrong), std::string::npos) << path << ": " << description;
  }
  // Page One's description names every entry of Page One but Quit.
  const std::string index_description =
      between(edition_pages(root)["index.html"], "<meta name=\"description\" content=\"", "\">");
  for (const edition::IssuePage& p : edition::issue_pages()) {
    bool entry = p.kind == edition::PageKind::menu || p.kind == edition::PageKind::bulletin;
    if (!entry || p.back != edition::page_one_index()) continue;
    std::string name = edition::html_escape(edition::utf8_of(p.kind == edition::PageKind::menu ? p.where : p.title));
    EXPECT_NE(index_description.find(name), std::string::npos) << name << " in " << index_description;
  }
  std::map<std::string, std::string> pages = edition_pages(root);
  expect_article_and_menu_links(pages);
  expect_title_and_gallery(pages);
  std::filesystem::remove_all(root);
}

}  // namespace
