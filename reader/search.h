// Search over the issue's index: which pages hold every word typed, phrase pages first, and the
// F3 window that finds them and opens one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"
#include "issue/search_index.h"

namespace reader {

// One page found: its index in the index's pages, whether the words stand there together in the
// order typed, and the words matched (counted on the page): `length` of them from `word`.
struct Hit {
  int page = 0;
  bool phrase = false;
  int word = 0;
  int length = 1;
};

struct Found {
  std::vector<Hit> hits;  // the first `limit` of them
  int total = 0;          // every page that holds all the words
  int words = 0;          // the words of the query
};

// The pages that hold every word of `query` (each word matches a page's word that begins with
// it, case folded): the pages where they stand together as typed first, then the rest, each in
// the issue's order.
Found search(const issue::SearchIndex& index, std::string_view query, size_t limit);

// A few words of a page's visible text from just before the hit, at most `width` bytes, cut at blanks;
// text[mark, mark_end) is what matched.
struct Excerpt {
  std::string text;
  size_t mark = 0, mark_end = 0;
};
Excerpt excerpt(std::string_view text, const Hit& hit, size_t width);

// The words of `query` as the search compares them: cut by the index's word rules, folded.
std::vector<std::string> query_words(std::string_view query);

// A stretch of one screen row (1-based) that holds a word found.
struct Mark {
  int row = 0, col = 0, length = 0;
  friend bool operator==(const Mark&, const Mark&) = default;
};

// Where the words of `query` stand on the screen: every word of it that begins with one of them,
// folded, top to bottom and left to right.
std::vector<Mark> marks_on(const console::Grid& cells, std::string_view query);

// The colour the marks are drawn in: reverse video (black on light grey), or where the screen
// uses that already, the first of a few others it does not use.
uint8_t mark_attr(const console::Grid& cells);

// Marks the words of `query` on the screen as it stands (until it is drawn again), and has the
// first row that holds one said first where lines are said ("Found: ...").
void mark_words(std::string_view query);

// F3: the search window over the screen. It says how many pages hold the words and shows them
// twelve at a time (PgDn/D and PgUp/U page through them); a hit's letter reads that page in its
// reading loop with the words marked, and leaving it comes back to the hits as they stood. ESC
// there puts the screen, the cursor and the reading position back as they were at F3. Opened
// again from a page it opened, and so on, it only rings the bell past 16 deep.
void search_window();

}  // namespace reader
