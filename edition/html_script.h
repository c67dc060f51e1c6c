// The web edition's two small scripts. Both only add to pages that work without them: the keys
// follow the links already on the page, and the search reads an index written with the edition.
#pragma once

#include <string>
#include <vector>

#include "issue/search_index.h"

namespace edition {

// quillpost.js, linked from every page: the program's keys over the page's links. An element
// with data-key="A" is what the key A opens ("Escape", "any" for any key that nothing else
// takes); on an article page (<body data-kind="article">) D/PgDn, U/PgUp, B/Home and L/End move
// between the screens' anchors #p1..#pN, and D past the last leaves as ESC does. F1 or ? opens
// the help page, F3 the search. Adds the class "js" to <html>, which shows the prompts that only
// work with it.
std::string keys_script();

// search.js: the search page's matching, the same as F3's. Every word typed must begin a word on
// the page (case folded, the accented letters of CP437 with their capitals); the pages where the
// words stand together in the order typed come first, then the others, each in the issue's order.
std::string search_script();

// search-index.js: the index the search page reads (`hrefs[i]` the link to index page i, `labels[i]`
// what a hit says of it): the distinct words of the issue, folded, in UTF-8, and each page's
// words as numbers into them, with its text for the lines shown under a hit.
std::string search_index_script(const issue::SearchIndex& index, const std::vector<std::string>& hrefs,
                                const std::vector<std::string>& labels);

}  // namespace edition
