// Page One and the section menus, drawn from the catalogue on Page One's layout.
#pragma once

#include <string>
#include <string_view>

#include "issue/compiler/canvas.h"
#include "issue/compiler/catalogue.h"
#include "issue/compiler/diagnostics.h"

namespace content {

// Page One's layout.
namespace layout {
inline constexpr int kFrameTop = 2;       // the blue frame: rows 2 to 4, columns 1 to 80
inline constexpr int kBandRow = 3;        // the cyan band with the tab, the name and the volume
inline constexpr int kFrameBottom = 4;    // opens at columns 4 and 25 into the menu column
inline constexpr int kTabColumn = 11;     // "PageOne", columns 11 to 17, a red block after it
inline constexpr int kNameColumn = 33;    // "Quillpost Magazine"
inline constexpr int kVolumeColumn = 66;  // the volume, columns 66 to 76
inline constexpr int kVolumeWidth = 11;
inline constexpr int kColumnLeft = 4;     // the menu column's side lines
inline constexpr int kColumnRight = 25;
inline constexpr int kFirstRow = 5;       // its first entry
inline constexpr int kLabelColumn = 5;
inline constexpr int kLastBoxRow = 22;    // an item box must end above the final cursor row
}  // namespace layout

// The bytes every menu screen ends with, before its optional line feed.
inline constexpr std::string_view kMenuEnd = "\x1B[23;1H\x1B[0m";

// Page One itself.
Canvas draw_page_one(const Catalogue& cat, Diagnostics& diags);

// A section's menu: Page One's picture with the "Pageone" tab, every other entry in dark grey,
// the return row for Quit, and a box of the section's items under its entry. A submenu is its
// parent's menu with a second box under the item that opens it.
Canvas draw_section_menu(const Catalogue& cat, const Section& section, Diagnostics& diags);

// The menu screen's bytes: the drawing, then kMenuEnd and, when asked, a line feed.
std::string menu_screen(const Canvas& canvas, bool newline);

// Reports a menu screen that does not end as its catalogue record says.
void check_menu_ending(std::string_view name, std::string_view bytes, bool newline,
                       Diagnostics& diags);

}  // namespace content
