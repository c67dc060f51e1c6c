// A small issue held in memory: a catalogue and the files it names, for building with the
// content compiler and looking at what it reports.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "issue/compiler/catalogue.h"
#include "issue/compiler/diagnostics.h"
#include "issue/compiler/issue_build.h"

namespace fixture {

// A valid issue: every fixed screen, one bulletin, one section with two articles (the line of
// 80 characters and the line of 81) and an advertisement that ends on row 25.
struct Issue {
  std::string catalogue;
  std::map<std::string, std::string> files;
  content::BuildOptions options;

  Issue();

  // Replaces the catalogue's line that starts with `start` (the whole line) by `line`.
  void replace_line(const std::string& start, const std::string& line);
  // The 1-based number of the catalogue's line that starts with `start`.
  int line_of(const std::string& start) const;

  struct Result {
    content::Catalogue catalogue;
    content::BuiltIssue issue;
    content::Diagnostics diags;
  };
  Result build() const;
};

// `n` lines of article text, numbered, with a line end after each.
std::string article_lines(int n);

// A line of exactly `width` characters.
std::string line_of_width(int width);

// "where:line: message" of every diagnostic, one a line (for failure messages).
std::string listing(const content::Diagnostics& diags);

// True when some error has this place and contains `text`.
bool has_error(const content::Diagnostics& diags, const std::string& where, int line,
               const std::string& text);

}  // namespace fixture
