// quillpost --export: the whole issue written out as text, ANSI art, pictures or a web edition.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace exporter {

// Called once for every screen (or article, for the text formats) written.
using Tick = std::function<void()>;

// True when `format` is one --export takes: text, utf8, ans, png, html or all.
bool known_format(std::string_view format);

// Writes the issue in `format` into `dir` (made if missing; "all" puts each format in a folder of
// its own). Returns 0, or 1 after a message on standard error. With `progress`, a line on
// standard error counts the screens.
int export_issue(std::string_view format, const std::string& dir, bool progress);

}  // namespace exporter
