// A page of text as the web edition shows it where the 80x25 screen would be too small to read
// (a phone): its rows laid out by the marks the content compiler wrote for it
// (issue/page_layout.h), in the CGA colours, at the reader's own text size.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace exporter {

// The rows of `screen` as HTML blocks: a paragraph of prose ('P' and the 'p' rows after it) one
// <p> whose lines the browser fills to its width, keeping the paragraph's indent; lines kept as
// they are ('L') one <p class="l"> of lines; exact rows ('F') one <pre class="f"> that scrolls
// in its own box when it is wider than the page; centred lines, headings and rules as such.
// Rows past the marks (the page prompt) are left out.
std::string html_reading(const console::ScreenModel& screen, std::string_view marks);

}  // namespace exporter
