// The search index of the issue: the visible text of every article and bulletin page and the
// words on it, generated at build time with the rest of the content (the issue is constant, so
// nothing is built at start-up). The word rules below are shared by the content compiler, which
// cuts the pages into words, and the search, which cuts the query the same way.
#pragma once

#include <cstdint>
#include <string_view>

#include "issue/content.h"

namespace issue {

// The tables hold no pointers of their own: a page's texts and word list and a word's spelling
// are offsets into the index's two pools, and a page's article a number in its list of articles,
// so the loader has nothing to patch in them at start-up.

// One searchable page.
struct SearchPage {
  uint16_t article;      // into SearchIndex::articles
  int16_t page;          // 0-based
  bool bulletin;         // read with read_bulletin rather than read_article
  uint32_t section;      // the section's name, or the bulletin's title (CP437): into `strings`
  uint32_t title;        // the article's title (CP437): into `strings`
  uint32_t text;         // the visible text: rows joined, art and runs of blanks as one space
  uint32_t words;        // the page's words in order, from page_words[words], as indexes into
  int word_count;        // SearchIndex::words
};

// One distinct word of the issue, folded; the words are sorted by their bytes, so the words that
// begin with a given prefix are neighbours.
struct SearchWord {
  uint32_t text;  // into `strings`
  uint16_t length;
  uint32_t first;  // its pages: postings[first] .. postings[first + count - 1], ascending
  uint16_t count;
};

struct SearchIndex {
  const SearchPage* pages;  // in the issue's order: Page One's entries, each menu's items, pages
  int page_count;
  const SearchWord* words;
  int word_count;
  const uint16_t* postings;  // page indexes
  const char* strings;       // NUL-terminated texts, one after the other
  const uint16_t* page_words;
  const Article* const* articles;

  const char* text_at(uint32_t at) const { return strings + at; }
  std::string_view word(const SearchWord& w) const { return {strings + w.text, w.length}; }
  const uint16_t* words_of(const SearchPage& p) const { return page_words + p.words; }
  const Article& article_of(const SearchPage& p) const { return *articles[p.article]; }
};

// The issue's index (generated).
extern const SearchIndex search_index;

// --- word rules ---------------------------------------------------------------------------------

// A byte that belongs to a word: ASCII letters and digits and the CP437 accented letters.
constexpr bool is_word_byte(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
         (b >= 0x80 && b <= 0x9A) || (b >= 0xA0 && b <= 0xA5);
}

// A byte the visible text keeps: printable ASCII and the CP437 letters, signs and symbols. Box
// drawing, shades, blocks and the control glyphs are art and become a blank.
constexpr bool is_text_byte(uint8_t b) {
  return (b >= 32 && b <= 126) || (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xFD);
}

// The byte a word is compared by: case and accents folded away, so "cafe", "CAFE" and "caf\x82"
// are one word and "Graca" finds "Gra\x87a". A letter with an accent becomes its lower-case
// ASCII letter; the ligature has no one-byte letter and folds to its small form.
constexpr uint8_t fold(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<uint8_t>(b + ('a' - 'A'));
  if (b < 0x80 || b > 0xA5) return b;
  // The letters of 0x80-0x9A and 0xA0-0xA5 by their base letter; 0 where the byte is no letter.
  constexpr char kBase[] = "cueaaaaceeeiiiaae\x91\x91ooouuyou\0\0\0\0\0aiounn";
  const char base = kBase[b - 0x80];
  return base ? static_cast<uint8_t>(base) : b;
}
static_assert(fold(0x80) == 'c' && fold(0x87) == 'c' && fold(0x82) == 'e' && fold(0x90) == 'e' &&
              fold(0x92) == 0x91 && fold(0x98) == 'y' && fold(0x9A) == 'u' && fold(0x9B) == 0x9B &&
              fold(0xA0) == 'a' && fold(0xA5) == 'n' && fold(0xA6) == 0xA6);

// Calls `f(offset, length)` for every word of `text`, in order.
template <typename F>
void for_each_word(std::string_view text, F&& f) {
  size_t i = 0;
  while (i < text.size()) {
    if (!is_word_byte(static_cast<uint8_t>(text[i]))) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && is_word_byte(static_cast<uint8_t>(text[i]))) ++i;
    f(start, i - start);
  }
}

}  // namespace issue
