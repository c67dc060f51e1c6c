// The pieces as words, and the editorial checks run over all of them.
#include "issue/compiler/pieces.h"

#include <set>

#include "issue/compiler/headings.h"
#include "issue/compiler/names.h"
#include "issue/compiler/repeats.h"
#include "issue/compiler/text.h"

namespace content {

std::string piece_name(std::string_view file) {
  size_t slash = file.rfind('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  size_t dot = file.rfind('.');
  // A dot in first place is kept, so a name such as ".txt" does not shrink to nothing.
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

// Text inside a tag, as in {rep N TEXT} or {say TEXT}, goes out with the tag. An unclosed brace
// loses the rest of its line but not the line end.
std::string picture_words(std::string_view source) {
  std::string out;
  for (std::string_view line : split_lines(source).lines) {
    if (line.substr(0, 2) == "%%") {
      out += '\n';  // keeps the line numbers of the source
      continue;
    }
    // Unlike compile_picture, this still ends the line after a join, so the source line numbers
    // hold.
    if (!line.empty() && line.back() == '\\') line.remove_suffix(1);
    for (size_t i = 0; i < line.size(); ++i) {
      // The doubled brace has to be tested first, or it would be taken for the start of a tag.
      if (line[i] == '{' && i + 1 < line.size() && line[i + 1] == '{') {
        out += '{';
        ++i;
      } else if (line[i] == '{') {
        size_t close = line.find('}', i);
        if (close == std::string_view::npos) break;
        out += ' ';
        i = close;
      } else {
        out += line[i];
      }
    }
    out += '\n';
  }
  return out;
}

FlatText flatten(std::string_view text) {
  FlatText flat;
  int line = 1;
  bool space = true;  // no space at the start
  for (char c : text) {
    bool white = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (white) {
      if (!space) {
        flat.text += ' ';
        flat.lines.push_back(line);
      }
      space = true;
    } else {
      flat.text += c;
      flat.lines.push_back(line);
      space = false;
    }
    // Counted after the character is stored, so a line feed belongs to the line it ends.
    if (c == '\n') ++line;
  }
  // Runs are already one space, so at most one is left to remove, from both lists alike.
  if (!flat.text.empty() && flat.text.back() == ' ') {
    flat.text.pop_back();
    flat.lines.pop_back();
  }
  return flat;
}

// The order matters to check_repeated_sentences, which reports a repeat against whichever piece
// comes later here.
std::vector<Piece> collect_pieces(const Catalogue& cat, const ReadFile& read) {
  std::vector<Piece> pieces;
  std::set<std::string> seen;
  auto add = [&](const std::string& file) {
    if (file.empty() || !seen.insert(file).second) return;
    auto text = read(file);
    // The size test keeps size() - 4 from wrapping below zero on short names.
    bool picture = file.size() > 4 && file.compare(file.size() - 4, 4, ".pic") == 0;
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
  for (const Piece& p : pieces)
    if (p.article) check_page_headings(p.file, p.text, diags);
  // Without a register only the name checks are skipped; the repeated sentences are still looked
  // for.
  if (auto text = read(kNameRegister)) {
    NameRegister names = parse_name_register(kNameRegister, *text, diags);
    check_name_register(kNameRegister, names, pieces, diags);
    check_names(names, pieces, diags);
  }
  check_repeated_sentences(pieces, diags);
}

}  // namespace content
