// quillpost --export: the whole issue written out as text, ANSI art, pictures or a web edition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace edition {

// The formats written into a folder, in the order "all" writes them: text, utf8, ans, png, html.
std::vector<std::string_view> folder_formats();

// True when `format` is one --export takes: a folder format, all or zip.
bool known_format(std::string_view format);

// Writes the issue in `format` into `dir` (made if missing; "all" puts each format in a folder of
// its own). Returns 0, or 1 after a message on standard error. With `progress`, a line on
// standard error counts the screens. `scale` 2 draws the pictures at 1440x800.
int export_issue(std::string_view format, const std::string& dir, bool progress, int scale = 1);

// The command line after --export: FORMAT DIR [--scale N], or zip FILE. Returns the status: 2
// after a usage message, else what export_issue returns.
int export_command(const std::vector<std::string_view>& args, bool progress);

}  // namespace edition
