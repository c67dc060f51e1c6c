// The search index built from the compiled issue: every article and bulletin page's visible text
// and its words (see issue/search_index.h for the word rules).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "issue/compiler/issue_build.h"

namespace content {

struct IndexedPage {
  std::string symbol;  // the Article's C++ name
  int page = 0;        // 0-based
  bool bulletin = false;
  std::string section, title;  // CP437
  std::string text;            // visible text
  std::vector<uint16_t> words; // indexes into BuiltSearchIndex::words
};

struct BuiltSearchIndex {
  std::vector<IndexedPage> pages;                // in the issue's order
  std::vector<std::string> words;                // folded, sorted, distinct
  std::vector<std::vector<uint16_t>> postings;   // for each word, its pages, ascending
};

// What a screen shows as text, read from the screen model after drawing it: the rows joined by a
// blank, so that words on either side of a line end stand together as on the page; a row written
// up to its last column runs on into the next without one (a line wider than the screen); art
// bytes as blanks, every run of blanks as one. A hyphen is not a word's letter, so "light-" at a
// line's end and "house" on the next read as two words, as they do inside a line; the issue
// breaks no word with a hyphen at a line's end.
std::string visible_text(std::string_view screen);

// The words of `text`, folded, in order.
std::vector<std::string> folded_words(std::string_view text);

// The index of every page reachable from Page One: bulletins and savable articles (not the
// single screens), in the order Page One and the menus list them.
BuiltSearchIndex build_search_index(const BuiltIssue& issue);

// The generated search_index.cpp.
std::string search_index_source(const BuiltSearchIndex& index);

}  // namespace content
