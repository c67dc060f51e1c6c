// The pieces as words, and the editorial checks run over all of them.
#include "issue/compiler/pieces.h"

#include <set>

#include "issue/compiler/headings.h"
#include "issue/compiler/names.h"
#include "issue/compiler/repeats.h"

namespace content {

std::vector<Piece> collect_pieces(const Catalogue& cat, const ReadFile& read) {
  std::vector<Piece> pieces;
  std::set<std::string> seen;
  auto add = [&](const std::string& file) {
    // The insert both tests and marks the name, so a file named in several places keeps the
    // position of its first mention.
    if (file.empty() || !seen.insert(file).second) return;
    auto text = read(file);
    bool picture = file.size() > 4 && file.compare(file.size() - 4, 4, ".pic") == 0;
    // An unreadable file still becomes a piece, marked missing and with empty text, so the checks
    // get an entry for it.
    if (!text) pieces.push_back({file, "", !picture, true});
    else pieces.push_back({file, picture ? picture_words(*text) : *text, !picture, false});
  };
  for (const FixedScreen& s : cat.screens) add(s.file);
  for (const Bulletin& b : cat.bulletins)
    for (const std::string& page : b.pages) add(page);
  for (const Section& s : cat.sections)
    for (const Item& item : s.items)
      if (item.kind != ItemKind::submenu) add(item.target);
  return pieces;
}

void check_editorial(const Catalogue& cat, const ReadFile& read, Diagnostics& diags) {
  std::vector<Piece> pieces = collect_pieces(cat, read);
  // Pictures are passed over here; the checks below receive them along with the articles.
  for (const Piece& p : pieces)
    if (p.article) check_page_headings(p.file, p.text, diags);
  // The register is optional: when it cannot be read, both name checks are skipped and the
  // repeated sentences are still looked for.
  if (auto text = read(kNameRegister)) {
    NameRegister names = parse_name_register(kNameRegister, *text, diags);
    check_name_register(kNameRegister, names, pieces, diags);
    check_names(names, pieces, diags);
  }
  check_repeated_sentences(pieces, diags);
}

}  // namespace content
