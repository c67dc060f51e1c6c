// The export driver: the formats, the folders of "all", the progress line, the error message.
#include "export/export.h"

#include <unistd.h>

#include <cstdio>

#include "export/ans_writer.h"
#include "export/html_writer.h"
#include "export/issue_map.h"
#include "export/output_dir.h"
#include "export/png_writer.h"
#include "export/text_writer.h"

namespace exporter {
namespace {

struct Format {
  std::string_view name;
  void (*write)(const OutputDir&, const Tick&);
  bool per_article;  // counts articles rather than screens
};

// The single formats, in the order "all" writes them.
constexpr Format kFormats[] = {
    {"text", write_text, true}, {"utf8", write_utf8, true}, {"ans", write_ans, false},
    {"png", write_png, false},  {"html", write_html, false},
};

// How many screens (or articles) a format writes, for the progress line.
size_t units_of(const Format& f) {
  size_t n = 0;
  for (const IssuePage& p : issue_pages())
    n += f.per_article ? (p.kind == PageKind::article ? 1 : 0) : p.screens.size();
  return n;
}

}  // namespace

bool known_format(std::string_view format) {
  if (format == "all") return true;
  for (const Format& f : kFormats)
    if (f.name == format) return true;
  return false;
}

int export_issue(std::string_view format, const std::string& dir, bool progress) {
  remove_temporary_on_signals();
  bool line_open = false;  // a progress line is on the terminal, not yet ended
  try {
    // Without the library nothing is written: not a folder made for nothing, nor "all" stopping
    // part way with the formats after the pictures never written.
    if (format == "png" || format == "all") require_png();
    OutputDir root(dir);
    for (const Format& f : kFormats) {
      if (format != "all" && format != f.name) continue;
      OutputDir out = format == "all" ? root.sub(std::string(f.name)) : root;
      size_t total = units_of(f), done = 0;
      const char* unit = f.per_article ? "articles" : "screens";
      Tick tick = [&] {
        ++done;
        if (!progress) return;
        std::fprintf(stderr, "\rquillpost: %-4s %zu/%zu %s", std::string(f.name).c_str(), done,
                     total, unit);
        line_open = true;
      };
      f.write(out, tick);
      if (line_open) std::fputs("\n", stderr);
      line_open = false;
    }
  } catch (const ExportError& e) {
    if (line_open) std::fputs("\n", stderr);
    std::fprintf(stderr, "quillpost: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace exporter
