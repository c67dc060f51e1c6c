// A small issue held in memory.
#include "fixture.h"

#include <sstream>
#include <stdexcept>

namespace fixture {

// Builds a small valid issue in memory and reads back what the compiler reports about it. The
// constructor fills the catalogue text and the file map, a test may then change either or the
// options, and build() parses the catalogue and compiles the issue, taking file contents from the
// map. Both stages get the same diagnostics, which listing() prints and has_error() searches.
std::string article_lines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "Line " + std::to_string(i) + " of a short article.\n";
  return out;
}

std::string line_of_width(int width) { return std::string(static_cast<size_t>(width), 'x'); }

Issue::Issue() {
  catalogue =
      "# a small issue\n"
      "volume Vol.9 No.1\n"
      "screen opening-1 | pictures/title.pic | animated\n"
      "screen opening-2 | pictures/plain.pic\n"
      "screen closing-1 | pictures/plain.pic\n"
      "screen closing-2 | pictures/plain.pic\n"
      "screen closing-3 | pictures/plain.pic\n"
      "entry A | Alpha News | bulletin alpha\n"
      "rule\n"
      "entry S | Stories | section stories\n"
      "entry Q | Quit | quit\n"
      "bulletin alpha | Alpha News | 1 page\n"
      "page pictures/bulletin.pic\n"
      "section stories | Stories | newline\n"
      "item A | article | The Long One | articles/a.txt | 2 pages | line-80\n"
      "item B | article | The Short One | articles/b.txt | 1 page | line-81\n"
      "item C | screen | An Advertisement | pictures/ad.pic | row-25\n";
  files["pictures/title.pic"] =
      "{say The Small Issue, in a box.}\n"
      "{c 7/0}{cls}\\\n"
      "{c 9/0}{@2,2}╔══╗\\\n"
      "{@3,2}║{c 14/0}██{c 9/0}║\\\n"
      "{@4,2}╚══╝\\\n"
      "{c 7/0}{@6,1}Any key\n";
  files["pictures/plain.pic"] = "{say A plain screen.}\n{c 7/1}{cls}\nA plain screen.\n";
  files["pictures/bulletin.pic"] = "{say Alpha News.}\n{cls}{@23,1}The last row a bulletin may use.\\\n";
  // The closing backslash drops the line end, since a line feed on row 25 would scroll the screen.
  files["pictures/ad.pic"] = "{say Call us!}\n{cls}{@25,1}Call us!\\\n";
  files["articles/a.txt"] = article_lines(20) + line_of_width(80) + "\n" + article_lines(10);
  files["articles/b.txt"] = "Short.\n" + line_of_width(81) + "\n";
}

void Issue::replace_line(const std::string& start, const std::string& line) {
  // The line feed in front ties the match to a line's start, so the catalogue's first line can't
  // be found. The first match wins.
  size_t at = catalogue.find("\n" + start);
  if (at == std::string::npos) throw std::runtime_error("no catalogue line " + start);
  size_t end = catalogue.find('\n', at + 1);
  // Both line feeds stay, so `line` comes without one.
  catalogue.replace(at + 1, end - at - 1, line);
}

int Issue::line_of(const std::string& start) const {
  size_t at = catalogue.find("\n" + start);
  if (at == std::string::npos) return 0;
  int line = 1;
  for (size_t i = 0; i <= at; ++i) line += catalogue[i] == '\n';
  return line;
}

Issue::Result Issue::build() const {
  Result r;
  r.catalogue = content::parse_catalogue("catalogue.txt", catalogue, r.diags);
  content::ReadFile read = [this](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    // An unknown path gives no value, which is different from an empty file.
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  r.issue = content::build_issue(r.catalogue, read, options, r.diags);
  return r;
}

std::string listing(const content::Diagnostics& diags) {
  std::ostringstream out;
  for (const auto& d : diags.items) out << content::format(d) << "\n";
  return out.str();
}

bool has_error(const content::Diagnostics& diags, const std::string& where, int line,
               const std::string& text) {
  // One diagnostic must meet all four conditions; place and line match exactly, the text anywhere
  // in the message.
  for (const auto& d : diags.items)
    if (d.level == content::Level::error && d.where == where && d.line == line &&
        d.message.find(text) != std::string::npos)
      return true;
  return false;
}

}  // namespace fixture
