// One piece of the issue (an article or a picture) as its readers see its words: the types and
// small helpers the editorial checks share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace content
