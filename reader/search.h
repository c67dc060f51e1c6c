// Search over the issue's index: which pages hold every word typed, phrase pages first, and the
// F3 window that finds them and opens one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// F3: the search window over the screen. A hit's letter reads that page in its reading loop;
// afterwards, or on ESC, the screen, the cursor and the reading position are put back as they
// were. Opened again from a page it opened, and so on, it only rings the bell past 16 deep.
void search_window();

}  // namespace reader
