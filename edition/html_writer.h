// The web edition: static pages that work offline and from file://. Every screen is an 80x25
// grid of real text in the CGA colours, one CSS class per colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edition/html_grid.h"
#include "edition/html_text.h"
#include "edition/types.h"
#include "export/output_dir.h"

namespace edition {

// Writes the web edition: index.html (Page One), a page for every other page of the issue, the
// help, search and gallery pages, the style sheet and the scripts, every screen's .ans and .png
// under art/ and every article's text under text/.
void write_html(const saving::OutputDir& dir, const Tick& tick);

}  // namespace edition
