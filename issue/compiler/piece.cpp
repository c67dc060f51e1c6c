// A piece's name and words.
#include "issue/compiler/piece.h"

#include "issue/compiler/text.h"

namespace content {

std::string piece_name(std::string_view file) {
  size_t slash = file.rfind('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  size_t dot = file.rfind('.');
  // The last dot ends the name, so "a.b.txt" gives "a.b"; a dot in first place is kept, or the
  // name would be empty.
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

std::string picture_words(std::string_view source) {
  std::string out;
  for (std::string_view line : split_lines(source).lines) {
    if (line.substr(0, 2) == "%%") {
      out += '\n';  // keeps the line numbers of the source
      continue;
    }
    // The backslash goes, but the line feed is still added below, so line numbers stay those of
    // the source.
    if (!line.empty() && line.back() == '\\') line.remove_suffix(1);
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '{' && i + 1 < line.size() && line[i + 1] == '{') {
        out += '{';
        ++i;
      } else if (line[i] == '{') {
        size_t close = line.find('}', i);
        if (close == std::string_view::npos) break;
        out += ' ';
        // The loop's own step then moves past the '}'.
        i = close;
      } else {
        out += line[i];
      }
    }
    out += '\n';
  }
  return out;
}

// For "a \n b" the text is "a b" and the lines are 1, 1, 2: the space belongs to the line where
// the white space began.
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
    if (c == '\n') ++line;
  }
  if (!flat.text.empty() && flat.text.back() == ' ') {
    // Runs are already squeezed, so at most one space can stand at the end.
    flat.text.pop_back();
    flat.lines.pop_back();
  }
  return flat;
}

}  // namespace content
