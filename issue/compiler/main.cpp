// quillpost-compile: turns issue/content/ into the generated tables of the issue.
//
//   quillpost-compile --content DIR --out DIR [--allow-missing]   write the generated sources
//   quillpost-compile --content DIR --report [--allow-missing]    page and line counts, problems,
//                                                                 and the editorial checks
//   quillpost-compile --content DIR --preview NAME                one screen, for a terminal
//
// NAME is opening-1, opening-2, page-one, closing-1..3, a bulletin page (announcements/2), a
// menu (editors_corner), an item (editors_corner/B, its first page) or an article page
// (editors_corner/B/3); an unknown NAME lists them all.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "issue/compiler/catalogue.h"
#include "issue/compiler/codegen.h"
#include "issue/compiler/diagnostics.h"
#include "issue/compiler/issue_build.h"
#include "issue/compiler/pieces.h"
#include "issue/compiler/preview.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string content, out, preview;
  bool report = false;
  bool allow_missing = false;
};

int usage() {
  std::fprintf(stderr,
               "usage: quillpost-compile --content DIR (--out DIR | --report | --preview NAME) "
               "[--allow-missing]\n");
  return 2;
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void print_report(const content::Catalogue& cat, const content::BuiltIssue& issue) {
  std::printf("Quillpost Magazine %s: the issue's content\n\n", cat.volume.c_str());
  std::printf("%-22s %-42s %13s %6s %7s\n", "article", "file", "pages", "lines", "widest");
  for (const content::BuiltArticle& a : issue.articles)
    std::printf("%-22s %-42s %5zu (of %2d) %6d %7d%s\n", a.symbol.c_str(), a.file.c_str(),
                a.pages.size(), a.declared_pages, a.lines, a.widest, a.missing ? "  MISSING" : "");
  std::printf("\n");
  for (const content::BuiltArticle& b : issue.bulletins)
    std::printf("bulletin %-16s %zu pages (of %d)\n", b.symbol.c_str(), b.pages.size(),
                b.declared_pages);
  const content::TitleReplay& t = issue.title;
  if (!t.bytes.empty())
    std::printf("opening-1: %zu bytes, %d drawing steps of %.2f cells, %d ESC[s (%.0f%% of "
                "the bytes)\n",
                t.bytes.size(), t.steps, t.cells_per_step, t.pacing_sequences,
                100.0 * 3 * t.pacing_sequences / static_cast<double>(t.bytes.size()));
  std::printf("\n");
}

// The options from the command line; false when they are not a use of the program.
bool read_options(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--content") {
      if (!value(opt.content)) return false;
    } else if (arg == "--out") {
      if (!value(opt.out)) return false;
    } else if (arg == "--preview") {
      if (!value(opt.preview)) return false;
    } else if (arg == "--report") {
      opt.report = true;
    } else if (arg == "--allow-missing") {
      opt.allow_missing = true;
    } else {
      return false;
    }
  }
  return !opt.content.empty() && (!opt.out.empty() || opt.report || !opt.preview.empty());
}

// Problems name files relative to the content folder; they are printed with the folder in front
// so that editors can jump to them.
void print_diagnostics(const fs::path& root, const content::Diagnostics& diags, std::FILE* to) {
  for (const content::Diagnostic& d : diags.items) {
    content::Diagnostic shown = d;
    if (fs::exists(root / d.where)) shown.where = (root / d.where).string();
    std::fprintf(to, "%s\n", content::format(shown).c_str());
  }
}

// Shows the screen named `name`, or lists the screens there are.
int preview(const content::BuiltIssue& issue, const std::string& name) {
  for (const content::NamedScreen& s : issue.all_screens())
    if (s.name == name) {
      std::fputs(content::preview_screen(s.bytes).c_str(), stdout);
      return 0;
    }
  std::fprintf(stderr, "no screen named %s; the screens are:\n", name.c_str());
  for (const content::NamedScreen& s : issue.all_screens()) std::fprintf(stderr, "  %s\n", s.name.c_str());
  return 2;
}

// Writes the generated sources into `out`.
int generate(const content::BuiltIssue& issue, const std::string& out) {
  try {
    fs::create_directories(out);
    for (const content::GeneratedFile& f : content::generate_sources(issue))
      content::write_if_changed((fs::path(out) / f.name).string(), f.text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillpost-compile: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!read_options(argc, argv, opt)) return usage();

  const fs::path root(opt.content);
  content::Diagnostics diags;
  auto catalogue_text = read_file(root / "catalogue.txt");
  if (!catalogue_text) {
    std::fprintf(stderr, "%s: error: cannot read the catalogue\n", (root / "catalogue.txt").c_str());
    return 1;
  }
  content::Catalogue cat = content::parse_catalogue("catalogue.txt", *catalogue_text, diags);
  content::ReadFile reader = [&](const std::string& path) { return read_file(root / path); };
  content::BuiltIssue issue = content::build_issue(cat, reader, {opt.allow_missing}, diags);

  if (!opt.preview.empty()) return preview(issue, opt.preview);

  if (opt.report) {
    // The editorial checks (headings at a page's foot, the name register, sentences printed
    // twice) belong to the report, not to the build: a writer's slip fails the content test,
    // not every build of the program.
    content::check_editorial(cat, reader, diags);
    print_report(cat, issue);
    print_diagnostics(root, diags, stdout);
    std::printf("%d errors, %d warnings\n", diags.count(content::Level::error),
                diags.count(content::Level::warning));
    return diags.has_errors() ? 1 : 0;
  }

  print_diagnostics(root, diags, stderr);
  if (diags.has_errors()) return 1;
  return generate(issue, opt.out);
}
