// The pieces as its readers see their words, for the editorial checks of the content
// report: each article's text and the words of each picture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/catalogue.h"
#include "issue/compiler/diagnostics.h"
#include "issue/compiler/issue_build.h"

namespace content {

// One article or picture: its words, one source line a line (UTF-8).
struct Piece {
  std::string file;  // relative to the content folder: "articles/reviews-a.txt"
  std::string text;
  bool article = false;
  bool missing = false;  // named by the catalogue, not there yet (--allow-missing): no words
};

// The name the name register uses for a piece: its file name without folder or extension.
std::string piece_name(std::string_view file);

// The words of a picture: its text with comments, tags and line joins taken out, every tag
// standing for a space so that words on either side of it stay apart.
std::string picture_words(std::string_view source);

// A piece's words on one line, every run of white space made one space, remembering the source
// line each character came from.
struct FlatText {
  std::string text;
  std::vector<int> lines;  // lines[i]: the source line of text[i]

  int line_at(size_t offset) const { return offset < lines.size() ? lines[offset] : 0; }
};
FlatText flatten(std::string_view text);

// Every article and picture the catalogue names, each file once, in catalogue order; a missing
// file (the build reports it) is a piece with no words.
std::vector<Piece> collect_pieces(const Catalogue& cat, const ReadFile& read);

// The editorial checks over the whole issue: headings at the foot of a page, the name register
// (when the content folder has one) and sentences printed in two pieces.
void check_editorial(const Catalogue& cat, const ReadFile& read, Diagnostics& diags);

}  // namespace content
