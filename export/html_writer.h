// The web edition: static pages that work offline and from file://. Every screen is an 80x25
// grid of real text in the CGA colours, one CSS class per colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"
#include "export/export.h"
#include "export/output_dir.h"

namespace exporter {

// A link laid over a run of cells of one row of a screen (1-based, inclusive).
struct CellLink {
  int row, first, last;
  std::string href;
};

// `text` (UTF-8) with the characters HTML gives a meaning to escaped.
std::string html_escape(std::string_view text);

// The glyph of CP437 byte `b` as HTML text: its Unicode character, escaped where needed.
std::string html_glyph(uint8_t b);

// The screen as a <pre> of rows, each run of one attribute a <span> of its classes, `links` as
// <a> elements over their cells.
std::string html_grid(const console::ScreenModel& screen, const std::vector<CellLink>& links = {},
                      std::string_view id = {});

// The style sheet every page links to: the colour classes, blink, the font stack.
std::string html_style();

// Writes the web edition: index.html (Page One), a page for every other page of the issue, the
// style sheet.
void write_html(const OutputDir& dir, const Tick& tick);

}  // namespace exporter
