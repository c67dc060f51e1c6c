// How each row of a page of text reads at a width narrower than the screen's: the marks the
// content compiler writes for every page of an article or a bulletin and every screen of text
// (issue/compiler/layout.h), so that a reader of another shape (the web edition on a phone)
// reflows the prose and keeps the tables, verse and captures as they are.
#pragma once

#include <cstdint>

#include "issue/content.h"

namespace issue {

// The marks of `screen`'s rows, one a row from the top ('P' begins a paragraph, 'p' goes on
// with it, 'L' a line of its own, 'F' an exact row, 'C' centred, 'H' a heading, 'R' a rule,
// ' ' blank), or nullptr for a picture or a menu.
const char* page_layout(Screen screen);

// --- the generated table (page_layouts.cpp) -----------------------------------------------------

struct PageLayout {
  uint64_t hash;  // screen_hash of the screen's bytes
  const char* marks;
};

extern const PageLayout page_layouts[];  // ascending by hash
extern const int page_layout_count;

}  // namespace issue
