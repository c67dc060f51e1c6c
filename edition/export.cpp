// The export driver: the formats, the folders of "all", the progress line, the error message.
#include "edition/export.h"

#include <cstdio>

#include "edition/ans_writer.h"
#include "edition/html_writer.h"
#include "edition/issue_map.h"
#include "edition/png_writer.h"
#include "edition/text_writer.h"
#include "edition/zip_writer.h"
#include "export/output_dir.h"

namespace edition {
namespace {

struct Format {
  std::string_view name;
  void (*write)(const saving::OutputDir&, const Tick&);  // null: the pictures, written at their scale
  bool per_article;  // counts articles rather than screens
};

// The single formats, in the order "all" writes them.
constexpr Format kFormats[] = {
    {"text", write_text, true}, {"utf8", write_utf8, true}, {"ans", write_ans, false},
    {"png", nullptr, false},  {"html", write_html, false},
};

// How many screens (or, `per_article`, articles) a format writes, for the progress line.
size_t units_of(bool per_article) {
  size_t n = 0;
  for (const IssuePage& p : issue_pages())
    n += per_article ? (p.kind == PageKind::article ? 1 : 0) : p.screens.size();
  return n;
}

// The formats for a message: "text, utf8, ans, png, html or all".
std::string format_list() {
  std::string list;
  for (const Format& f : kFormats) (list += f.name) += ", ";
  list.resize(list.size() - 2);
  return list + " or all";
}

// Ends the progress line and says why the export stopped. Returns `status`: 1 for a run that
// failed, 2 for an edition this build cannot write.
int failed(const std::exception& e, bool line_open, int status = 1) {
  if (line_open) std::fputs("\n", stderr);
  std::fprintf(stderr, "quillpost: %s\n", e.what());
  return status;
}

}  // namespace

std::vector<std::string_view> folder_formats() {
  std::vector<std::string_view> names;
  for (const Format& f : kFormats) names.push_back(f.name);
  return names;
}

bool known_format(std::string_view format) {
  if (format == "all" || format == "zip") return true;
  for (const Format& f : kFormats)
    if (f.name == format) return true;
  return false;
}

int export_issue(std::string_view format, const std::string& dir, bool progress, int scale) {
  saving::remove_temporary_on_signals();
  bool line_open = false;  // a progress line is on the terminal, not yet ended
  try {
    // Without the library nothing is written: not a folder made for nothing, nor "all" stopping
    // part way with the formats after the pictures never written.
    if (format == "png" || format == "all") require_png();
    size_t done = 0;
    // The progress line's counter for `total` units of format `name`.
    auto ticker = [&](std::string_view name, size_t total, const char* unit) -> Tick {
      done = 0;
      return [&, name, total, unit] {
        ++done;
        if (!progress) return;
        std::fprintf(stderr, "\rquillpost: %-4s %zu/%zu %s", std::string(name).c_str(), done,
                     total, unit);
        line_open = true;
      };
    };
    if (format == "zip") {
      write_zip(dir, ticker(format, units_of(false), "screens"));  // every screen, as .ans
      if (line_open) std::fputs("\n", stderr);
      return 0;
    }
    saving::OutputDir root(dir);
    for (const Format& f : kFormats) {
      if (format != "all" && format != f.name) continue;
      saving::OutputDir out = format == "all" ? root.sub(std::string(f.name)) : root;
      Tick tick = ticker(f.name, units_of(f.per_article), f.per_article ? "articles" : "screens");
      if (f.write) f.write(out, tick);
      else write_png(out, tick, scale);
      if (line_open) std::fputs("\n", stderr);
      line_open = false;
    }
  } catch (const NotBuilt& e) {
    return failed(e, line_open, 2);
  } catch (const EditionError& e) {
    return failed(e, line_open);
  } catch (const saving::SaveError& e) {
    return failed(e, line_open);
  }
  return 0;
}

int export_command(const std::vector<std::string_view>& args, bool progress) {
  int scale = 1;
  bool ok = args.size() >= 2 && known_format(args[0]) && !args[1].empty();
  for (size_t i = 2; ok && i < args.size(); i += 2) {
    // Only the pictures come in sizes; other words after the folder stay ignored, as elsewhere.
    if (args[i] != "--scale") continue;
    ok = i + 1 < args.size() && (args[i + 1] == "1" || args[i + 1] == "2") &&
         (args[0] == "png" || args[0] == "all");
    if (ok) scale = args[i + 1][0] - '0';
  }
  if (!ok) {
    std::fprintf(stderr,
                 "quillpost: --export needs a format (%s) and a folder, e.g. --export html issue, "
                 "or zip and a file, e.g. --export zip QP9312.ZIP; --scale 1 or 2 goes with png "
                 "and all\n",
                 format_list().c_str());
    return 2;
  }
  return export_issue(args[0], std::string(args[1]), progress, scale);
}

}  // namespace edition
