// What every page of the web edition is made of: its head and foot, the bar of links, the
// paths between its pages and a screen's words.
#pragma once

#include <string>
#include <vector>

#include "edition/issue_map.h"

namespace edition {

inline constexpr const char* kIssue = "Quillpost Magazine, Vol.3 No.12";

// `text` cut at a blank to at most `width` bytes, with "..." when cut (in place of the stop or
// comma it was cut after).
std::string cut(const std::string& text, size_t width);

// The words a listener hears for screen `screen` of `page` (CP437): the picture's own words where
// the issue has them, else what the screen shows as text.
std::string spoken(const IssuePage& page, size_t screen);

// Where a page of the edition lives, from the edition's root.
std::string path_of(const IssuePage& p);

// A link from page `from` to `to` (and an anchor in it), relative, as file:// needs.
std::string href(const IssuePage& from, const IssuePage& to, const std::string& anchor = "");

// The way up from a page to the edition's root.
std::string up_of(const IssuePage& p);

// CP437 text as escaped HTML.
std::string text_of(const std::string& cp437);

// The anchor of screen `i` of a page: "p7" on a page of several screens or an article, else
// "screen".
std::string anchor_of(const IssuePage& p, size_t i);

// Where a screen's files lie in the edition, from its root, without the extension.
std::string art_of(const IssuePage& p, size_t i);

struct Head {
  std::string title, description;  // UTF-8, not yet escaped
  std::string up;                  // "" or "../"
  std::string kind;                // what the keys script does with the page
  std::string links = {};          // more <link> elements
};

// The head of a page, up to the opening of its body.
std::string page_head(const Head& h);

// A link; `keys` the program's keys that open it ("A", "Escape any"), for the keys script.
std::string link(const std::string& to, const std::string& label, const std::string& keys = "");

// The links of a page's navigation bar, joined, and the edition's own pages after them.
std::string nav_bar(const std::vector<std::string>& links, const std::string& up);

// The page's end: the bar's links again, the body closed.
std::string page_foot(const std::string& bar);

}  // namespace edition
