// Search over the issue's index.
#include "reader/search.h"

#include <algorithm>
#include <cstdint>

#include "console/console.h"

namespace reader {
namespace {

// A longer query is not refused: the words past the sixteenth are dropped, for the search and for
// the marks on the page alike.
constexpr size_t kMaxWords = 16;

// The words of the index that begin with `prefix`: a range of word numbers.
struct WordRange {
  // Half-open, so lo == hi means that no word of the index begins with the prefix.
  uint32_t lo = 0, hi = 0;
  bool holds(uint16_t id) const { return id >= lo && id < hi; }
};

// Two binary searches, which need the index's words sorted by character value so that those
// sharing a prefix stand side by side. With "car", "cart", "cat", "dog" and the prefix "car" the
// range is 0 to 2.
WordRange words_beginning(const issue::SearchIndex& index, std::string_view prefix) {
  const issue::SearchWord* begin = index.words;
  const issue::SearchWord* end = index.words + index.word_count;
  const issue::SearchWord* lo = std::partition_point(
      begin, end, [&](const issue::SearchWord& w) { return index.word(w) < prefix; });
  // Starts at `lo` because the words before it fail the test too, and a binary search needs every
  // match ahead of the first miss.
  const issue::SearchWord* hi = std::partition_point(
      lo, end, [&](const issue::SearchWord& w) { return index.word(w).starts_with(prefix); });
  return {static_cast<uint32_t>(lo - begin), static_cast<uint32_t>(hi - begin)};
}

// Where on the page the words stand together in order (a word number), or -1. The scan looks
// for the rarest word (`anchor`) and checks its neighbours only where it stands.
int phrase_at(const issue::SearchIndex& index, const issue::SearchPage& page,
              const std::vector<WordRange>& ranges, size_t anchor) {
  const uint16_t* words = index.words_of(page);
  int n = static_cast<int>(ranges.size());
  int a = static_cast<int>(anchor);
  const WordRange& rare = ranges[anchor];
  // `i` is where the anchor stands, so the phrase would begin at i - a. Starting at `a` keeps that
  // from going negative, and the bound leaves room for the words after the anchor: with n = 3, a =
  // 1 and 10 words on the page, `i` runs from 1 to 8.
  for (int i = a; i + (n - a) <= page.word_count; ++i) {
    if (!rare.holds(words[i])) continue;
    int k = 0;
    while (k < n && ranges[static_cast<size_t>(k)].holds(words[i - a + k])) ++k;
    if (k == n) return i - a;
  }
  return -1;
}

// The first word of the page in `range`.
int first_of(const issue::SearchIndex& index, const issue::SearchPage& page, const WordRange& range) {
  const uint16_t* words = index.words_of(page);
  for (int i = 0; i < page.word_count; ++i)
    if (range.holds(words[i])) return i;
  return 0;
}

}  // namespace

std::vector<std::string> query_words(std::string_view query) {
  std::vector<std::string> words;
  issue::for_each_word(query, [&](size_t at, size_t length) {
    // Leaves only the callback; the walk over the query goes on and adds nothing more.
    if (words.size() >= kMaxWords) return;
    std::string w(query.substr(at, length));
    for (char& c : w) c = static_cast<char>(issue::fold(static_cast<uint8_t>(c)));
    words.push_back(std::move(w));
  });
  return words;
}

// Marks every word that begins with any query word, not just the phrase that was found. Each row
// is split by itself, so a word broken across two rows is seen as two.
std::vector<Mark> marks_on(const console::Grid& cells, std::string_view query) {
  std::vector<std::string> words = query_words(query);
  std::vector<Mark> marks;
  if (words.empty()) return marks;
  for (int row = 1; row <= console::kRows; ++row) {
    std::string line(console::kCols, ' ');
    for (int col = 1; col <= console::kCols; ++col) {
      uint8_t ch = cells[static_cast<size_t>((row - 1) * console::kCols + col - 1)].ch;
      line[static_cast<size_t>(col - 1)] = static_cast<char>(issue::fold(ch));
    }
    issue::for_each_word(line, [&](size_t at, size_t length) {
      std::string_view word = std::string_view(line).substr(at, length);
      for (const std::string& w : words)
        if (word.starts_with(w)) {
          marks.push_back({row, static_cast<int>(at) + 1, static_cast<int>(length)});
          // One mark a word, even when several query words match it.
          return;
        }
    });
  }
  return marks;
}

// Takes the first choice that no cell on the screen has, so that the marks stand out from the
// page's own colours; when all five are in use it settles for the first.
uint8_t mark_attr(const console::Grid& cells) {
  // Reverse video, then black on cyan, white on red, white on magenta, yellow on green.
  constexpr uint8_t kChoices[] = {0x70, 0x30, 0x4F, 0x5F, 0x2E};
  for (uint8_t attr : kChoices)
    if (std::none_of(cells.begin(), cells.end(), [attr](const console::Cell& c) { return c.attr == attr; }))
      return attr;
  return kChoices[0];
}

Found search(const issue::SearchIndex& index, std::string_view query, size_t limit) {
  Found found;
  std::vector<std::string> words = query_words(query);
  found.words = static_cast<int>(words.size());
  if (words.empty()) return found;

  // The pages holding every word: one bit a page, and-ed word by word.
  size_t blocks = (static_cast<size_t>(index.page_count) + 63) / 64;
  // `all` starts full so that the first word's pages pass the and unchanged. 65 pages take two
  // blocks.
  std::vector<uint64_t> all(blocks, ~uint64_t{0}), one(blocks);
  std::vector<WordRange> ranges;
  size_t anchor = 0;
  uint32_t fewest = UINT32_MAX;  // pages counted once per word of the range
  for (const std::string& w : words) {
    WordRange r = words_beginning(index, w);
    // Every word must be on the page, so one unknown word ends the search with no hits.
    if (r.lo == r.hi) return found;
    ranges.push_back(r);
    std::fill(one.begin(), one.end(), 0);
    uint32_t postings = 0;
    for (uint32_t id = r.lo; id < r.hi; ++id) {
      const issue::SearchWord& sw = index.words[id];
      postings += sw.count;
      for (uint32_t i = 0; i < sw.count; ++i) {
        uint16_t p = index.postings[sw.first + i];
        one[p / 64] |= uint64_t{1} << (p % 64);
      }
    }
    for (size_t b = 0; b < blocks; ++b) all[b] &= one[b];
    // The anchor only decides how fast phrase_at scans, not what it finds, so a page counted twice
    // here does no harm.
    if (postings < fewest) {
      fewest = postings;
      anchor = ranges.size() - 1;
    }
  }

  // Pages that have all the words but not side by side. They wait here so that the phrase hits
  // come first, each group in page order.
  std::vector<Hit> apart;
  for (int p = 0; p < index.page_count; ++p) {
    if (!(all[static_cast<size_t>(p) / 64] >> (p % 64) & 1)) continue;
    // Counted before the limit applies, so `total` can exceed the number of hits returned.
    ++found.total;
    const issue::SearchPage& page = index.pages[p];
    if (ranges.size() == 1) {
      // One word always stands together with itself; only the hits shown need its place.
      if (found.hits.size() < limit) found.hits.push_back({p, true, first_of(index, page, ranges[0]), 1});
      continue;
    }
    int at = phrase_at(index, page, ranges, anchor);
    if (at >= 0) {
      if (found.hits.size() < limit) found.hits.push_back({p, true, at, static_cast<int>(ranges.size())});
    } else if (apart.size() < limit) {
      apart.push_back({p, false, first_of(index, page, ranges[0]), 1});
    }
  }
  for (const Hit& h : apart) {
    if (found.hits.size() >= limit) break;
    found.hits.push_back(h);
  }
  return found;
}

// The hit's word number is turned into offsets by counting words again, so `text` must split into
// the same words as the indexed page.
Excerpt excerpt(std::string_view text, const Hit& hit, size_t width) {
  size_t at = 0, end = 0;
  int n = 0;
  issue::for_each_word(text, [&](size_t offset, size_t length) {
    if (n == hit.word) at = offset;
    if (n == hit.word + hit.length - 1) end = offset + length;
    ++n;
  });
  // A little of what comes before, from the start of a word.
  size_t lead = std::min(at, width / 4);
  // With a width of 40 and the match at 100, the excerpt starts at 90, or after the next blank if
  // 90 falls inside a word, or at the match if no blank comes before it.
  size_t start = at - lead;
  if (start > 0 && text[start - 1] != ' ') {
    size_t blank = text.find(' ', start);
    start = (blank != std::string_view::npos && blank < at) ? blank + 1 : at;
  }
  std::string_view part = text.substr(start, width);
  // The cut fell inside a word: drop that piece, unless it is all there is.
  if (start + part.size() < text.size() && text[start + part.size()] != ' ') {
    size_t blank = part.rfind(' ');
    if (blank != std::string_view::npos && blank > 0) part = part.substr(0, blank);
  }
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  // The mark is counted from the excerpt's start and clamped, since a long phrase may run past the
  // cut.
  Excerpt e{std::string(part), std::min(at - start, part.size()), std::min(end - start, part.size())};
  if (e.mark_end < e.mark) e.mark_end = e.mark;
  return e;
}

// Works on the cells now on screen, so it must run after the page is shown and before the prompt
// is printed, or the prompt's words could be marked too.
void mark_words(std::string_view query) {
  const console::ScreenModel& screen = console::screen();
  std::vector<Mark> marks = marks_on(screen.cells(), query);
  if (marks.empty()) return;
  // Chosen once, before any mark is painted: a second look would find the colour in use and pick
  // another.
  const uint8_t attr = mark_attr(screen.cells());
  std::string row;
  for (int col = 1; col <= console::kCols; ++col)
    row += static_cast<char>(screen.cell(marks.front().row, col).ch);
  row.erase(row.find_last_not_of(' ') + 1);
  const std::string found = "Found: " + row.substr(row.find_first_not_of(' '));
  for (const Mark& m : marks) {
    // Two bytes a cell, the character and then its attribute, so only the odd bytes change. A word
    // of 3 letters at column 10 takes 6 bytes and ends at column 12.
    std::vector<uint8_t> cells(static_cast<size_t>(2 * m.length));
    int right = m.col + m.length - 1;
    console::save_region(m.col, m.row, right, m.row, cells.data());
    for (size_t i = 1; i < cells.size(); i += 2) cells[i] = attr;
    console::restore_region(m.col, m.row, right, m.row, cells.data());
  }
  console::aside(found);
}

}  // namespace reader
