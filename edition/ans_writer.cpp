// The .ans writer.
#include "edition/ans_writer.h"

#include <cstdio>

#include "console/dos.h"
#include "edition/listing.h"

namespace edition {
namespace {

using console::dos::kLineEnd;

// The magazine's editor, credited with the written pages that name no writer of their own.
constexpr const char* kEditor = "Della Harmon";

// Who made a page: an article's writer as its byline names them, the editor for the articles
// that are the magazine's own, the art desk for the pictures.
std::string author_of(const IssuePage& page) {
  if (page.kind != PageKind::article) return "Walt Brennan";
  return page.writer.empty() ? kEditor : page.writer;
}

}  // namespace

SauceFields sauce_for(const IssuePage& page, size_t screen, uint32_t file_size) {
  SauceFields f;
  f.title = page.title;
  if (page.screens.size() > 1 || page.kind == PageKind::article) {
    std::string of = " " + std::to_string(screen + 1) + "/" + std::to_string(page.screens.size());
    if (f.title.size() + of.size() > 35) f.title.resize(35 - of.size());
    f.title += of;
  }
  f.author = author_of(page);
  f.group = "Quillpost Magazine";
  f.date = "19931201";
  f.file_size = file_size;
  f.flags = kNinePixelSpacing;
  f.font = "IBM VGA";
  return f;
}

std::string ans_file(const std::string& ansi, const SauceFields& fields) {
  return ansi + '\x1A' + sauce_record(fields);
}

PackFile pack_file(const IssuePage& page, size_t screen) {
  std::string ansi = ansi_screen(render(page.screens[screen]));
  return {page.folder + "/" + screen_stem(page, screen) + ".ans",
          describe(page, static_cast<int>(screen)),
          ans_file(ansi, sauce_for(page, screen, static_cast<uint32_t>(ansi.size())))};
}

std::vector<PackFile> pack_files(const Tick& tick) {
  std::vector<PackFile> files;
  for (const IssuePage& page : issue_pages()) {
    for (size_t i = 0; i < page.screens.size(); ++i) {
      files.push_back(pack_file(page, i));
      tick();
    }
  }
  return files;
}

void write_ans(const saving::OutputDir& dir, const Tick& tick) {
  Listing index;
  std::vector<PackFile> files = pack_files(tick);
  for (const PackFile& f : files) {
    dir.write(f.name, f.bytes);
    index.add(f.name, f.description);
  }
  dir.write("FILE_ID.DIZ", file_id_diz(files.size()));
  dir.write("index.txt", index.text(true));
}

std::string file_id_diz(size_t screens) {
  // At most 10 lines of 45 columns, as file lists show it.
  const std::string lines[] = {
      "      Q U I L L P O S T   M A G A Z I N E",
      "   Vol.3 No.12  -  December 1993  -  ANSI",
      "",
      " Every screen of the issue as ANSI art: the",
      " title, Page One, the menus, the bulletins,",
      " the ads, every article page and the pop-up",
      " windows: " + std::to_string(screens) + " files, 80x25, SAUCE.",
      " Free: pass it on!",
  };
  std::string out;
  for (const std::string& line : lines) (out += line) += kLineEnd;
  return out;
}

}  // namespace edition
