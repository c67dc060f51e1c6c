// The articles as text files: `text` stores exactly the file F2 saves (CP437, the saved-file line
// ends); `utf8` the same text for today's editors, in UTF-8 with LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "edition/issue_map.h"
#include "edition/types.h"
#include "export/output_dir.h"

namespace edition {

// The file name of an article's text: its folder and stem joined, "03-editors-corner-02-...txt".
std::string text_name(const IssuePage& article);

// A saved file's bytes in UTF-8: every CR dropped (the saved file's CR CR LF, and the lone CR
// before a long line's 80th column), LF kept, every other byte its CP437 glyph.
std::string utf8_text(std::string_view saved);

// Writes every savable article, with an index.txt.
void write_text(const saving::OutputDir& dir, const Tick& tick);
void write_utf8(const saving::OutputDir& dir, const Tick& tick);

}  // namespace edition
