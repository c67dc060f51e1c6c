// Article reading: the page prompt and the two reading loops.
#pragma once

#include <cstdint>
#include <string_view>

#include "issue/content.h"

namespace reader {

// What page_prompt answers besides a page index.
inline constexpr int16_t kLeave = -1;
inline constexpr int16_t kSave = -2;

// The navigation prompt printed under every page; its leading LF puts it below the page.
inline constexpr std::string_view kPagePrompt =
    "\n   <D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article";

// Prints the navigation prompt under the page on screen and waits for a key. Returns the page to
// show next (0 to count-1), `count` itself when the reader moved past the last page, kLeave or
// kSave.
int16_t page_prompt(int16_t page, int16_t count);

// Reads a savable article from `first_page` (0-based) until the reader leaves it; F2 saves the
// whole article. The words of `found` (a search's) are marked on the first page shown.
void read_article(const issue::Article& article, int16_t first_page = 0, std::string_view found = {});

// Reads a bulletin from `first_page` until the reader leaves it; F2 only explains that bulletins
// cannot be saved.
void read_bulletin(const issue::Article& article, int16_t first_page = 0, std::string_view found = {});

}  // namespace reader
