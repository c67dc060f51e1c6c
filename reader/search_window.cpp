// F3: the search window over the screen, and reading a page it found.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/dos.h"
#include "console/pop_up.h"
#include "reader/position.h"
#include "reader/reading.h"
#include "reader/search.h"
#include "session/record.h"

namespace reader {
namespace {

using console::dos::kBackspace;
using console::dos::kEnter;
using console::dos::kEsc;

// The window: columns 2 to 79, rows 4 to 22. The box fills its first 18 rows; the 19th only
// takes the cursor when the last row wraps, so nothing scrolls.
constexpr int kLeft = 2, kTop = 4, kRight = 79, kBottom = 22;
constexpr int kWidth = kRight - kLeft + 1;  // 78: the borders and 76 columns inside
constexpr int kInside = kWidth - 2;
constexpr int kFieldRow = 2, kStatusRow = 3, kFirstHitRow = 5, kKeysRow = 17, kBoxRows = 18;
constexpr int kFieldColumn = 9;  // after "║ Find: "

constexpr size_t kMaxQuery = 30;
// The keys of the twelve hits shown: letters, but not D, which pages on as U pages back.
constexpr std::string_view kHitKeys = "ABCEFGHIJKLM";
constexpr size_t kMaxHits = kHitKeys.size();
// A hit's row: " <A> " SECTION TITLE "page NN " EXCERPT, 76 columns. The section and the title
// take what their longest among the twelve needs; the title gives way to the excerpt only past
// kMaxTitle, and the section past kMaxSection.
constexpr size_t kKeyWidth = 5, kPageWidth = 8, kMaxSection = 17, kMaxTitle = 32;

// Bright white on blue, the keys in yellow, the typed words black on cyan.
constexpr int kText = 15, kBackground = 1, kKeyColor = 14, kFieldText = 0, kFieldBackground = 3;

// What the window holds: the words typed, the pages found, which twelve are shown, and whether a
// letter picks a hit (after Enter) or types.
struct SearchState {
  std::string query;
  Found found;
  size_t first = 0;
  bool choosing = false;
  // The hits on show: from `first`, at most twelve.
  size_t shown() const { return std::min(kMaxHits, found.hits.size() - std::min(first, found.hits.size())); }
};

std::string fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

void pen(int color, int background) {
  console::set_text_color(color);
  console::set_text_background(background);
}

// One row of the box: a border at each side and `text` inside, padded.
void box_row(int row, std::string_view text) {
  pen(kText, kBackground);
  console::window_goto(1, row);
  console::window_write("\272" + fit(text, kInside) + "\272");
}

void draw_frame() {
  pen(kText, kBackground);
  std::string title = " Search Quillpost Magazine ";
  std::string rule(static_cast<size_t>(kInside), '\315');
  rule.replace((rule.size() - title.size()) / 2, title.size(), title);
  console::window_goto(1, 1);
  console::window_write("\311" + rule + "\273");
  for (int row = 2; row < kBoxRows; ++row) box_row(row, "");
  box_row(kFieldRow, " Find:");
  console::window_goto(1, kBoxRows);
  console::window_write("\310" + std::string(static_cast<size_t>(kInside), '\315') + "\274");
}

// The typed words in their field, the cursor after them.
void draw_field(const std::string& query) {
  pen(kFieldText, kFieldBackground);
  console::window_goto(kFieldColumn, kFieldRow);
  console::window_write(fit(query, kMaxQuery));
  console::window_goto(kFieldColumn + static_cast<int>(query.size()), kFieldRow);
}

void draw_keys(const SearchState& st) {
  if (!st.choosing) {
    box_row(kKeysRow, " Enter: search    Backspace: rub out    ESC: close");
    return;
  }
  size_t n = st.shown();
  std::string keys = n == 1 ? "<A>" : "<A>-<" + std::string(1, kHitKeys[n - 1]) + ">";
  std::string more = static_cast<size_t>(st.found.total) > kMaxHits ? "  D/U: more" : "";
  box_row(kKeysRow, " " + keys + " read that page" + more + "  Backspace: search again  ESC: close");
}

// How wide the section and title columns are for the hits on show.
struct Columns {
  size_t section = 0, title = 0, excerpt = 0;
};

Columns columns_for(const issue::SearchIndex& index, const SearchState& st) {
  Columns c;
  for (size_t n = 0; n < st.shown(); ++n) {
    const issue::SearchPage& page = index.pages[st.found.hits[st.first + n].page];
    c.section = std::max(c.section, std::string_view(index.text_at(page.section)).size());
    c.title = std::max(c.title, std::string_view(index.text_at(page.title)).size());
  }
  c.section = std::min(c.section, kMaxSection);
  c.title = std::min(c.title, kMaxTitle);
  c.excerpt = static_cast<size_t>(kInside) - kKeyWidth - (c.section + 1) - (c.title + 1) - kPageWidth;
  return c;
}

void draw_hit(int n, const issue::SearchIndex& index, const Hit& hit, const Columns& c) {
  const issue::SearchPage& page = index.pages[hit.page];
  int row = kFirstHitRow + n;
  box_row(row, "");
  console::window_goto(2, row);
  console::window_write(" <");
  pen(kKeyColor, kBackground);
  console::window_write(std::string(1, kHitKeys[static_cast<size_t>(n)]));
  pen(kText, kBackground);
  std::string page_number = "page " + std::to_string(page.page + 1);
  console::window_write("> " + fit(index.text_at(page.section), c.section) + " " +
                        fit(index.text_at(page.title), c.title) + " " +
                        fit(page_number, kPageWidth - 1) + " ");
  // The words that matched stand out in the keys' colour.
  Excerpt e = excerpt(index.text_at(page.text), hit, c.excerpt);
  console::window_write(e.text.substr(0, e.mark));
  pen(kKeyColor, kBackground);
  console::window_write(e.text.substr(e.mark, e.mark_end - e.mark));
  pen(kText, kBackground);
  console::window_write(e.text.substr(e.mark_end));
}

void clear_hits() {
  for (size_t n = 0; n < kMaxHits; ++n) box_row(kFirstHitRow + static_cast<int>(n), "");
}

std::string summary(const SearchState& st) {
  const Found& found = st.found;
  if (found.words == 0) return " Type a word to search for.";
  if (found.total == 0) return " No page holds all of that.";
  if (found.total == 1) return " 1 page holds the words.";
  std::string n = " " + std::to_string(found.total) + " pages hold the words";
  if (static_cast<size_t>(found.total) <= kMaxHits) return n + ".";
  return n + "; " + std::to_string(st.first + 1) + " to " + std::to_string(st.first + st.shown()) +
         " are shown.";
}

// The status, the hits on show and the keys.
void draw_hits(const SearchState& st) {
  const issue::SearchIndex& index = issue::search_index;
  clear_hits();
  box_row(kStatusRow, summary(st));
  Columns c = columns_for(index, st);
  for (size_t n = 0; n < st.shown(); ++n)
    draw_hit(static_cast<int>(n), index, st.found.hits[st.first + n], c);
  draw_keys(st);
}

// The hit a letter names among those on show (its number in the whole list), or -1.
int hit_for(uint8_t key, const SearchState& st) {
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - ('a' - 'A'));
  size_t n = kHitKeys.find(static_cast<char>(key));
  return (n != std::string_view::npos && n < st.shown()) ? static_cast<int>(st.first + n) : -1;
}

// Shows the next (`step` 1) or previous (-1) twelve hits; rings when there are none.
void page_hits(SearchState& st, int step) {
  size_t total = st.found.hits.size();
  if (step > 0 && st.first + kMaxHits < total) {
    st.first += kMaxHits;
  } else if (step < 0 && st.first > 0) {
    st.first -= std::min(st.first, kMaxHits);
  } else {
    console::window_write("\a");
    return;
  }
  draw_hits(st);
}

// Draws the window as it opens.
void open_window() {
  console::set_window(kLeft, kTop, kRight, kBottom);
  draw_frame();
  box_row(kStatusRow, " Type words to find on the pages of the issue.");
  draw_keys(SearchState{});
  draw_field("");
}

// Runs the window until ESC or a hit's letter; answers the hit picked, or -1.
int run_window(SearchState& st) {
  const issue::SearchIndex& index = issue::search_index;
  for (;;) {
    uint8_t key = console::read_key();
    if (key == kEsc) return -1;
    if (key == 0) {
      uint8_t code = console::read_key();  // only paging keys act in the window
      if (st.choosing && (code == console::dos::scan::kPgDn || code == console::dos::scan::kPgUp))
        page_hits(st, code == console::dos::scan::kPgDn ? 1 : -1);
      continue;
    }
    if (st.choosing) {
      int n = hit_for(key, st);
      if (n >= 0) return n;
      if (key == 'D' || key == 'd' || key == 'U' || key == 'u') {
        page_hits(st, key == 'D' || key == 'd' ? 1 : -1);
        continue;
      }
      if (key != kBackspace) continue;
      st.choosing = false;
      clear_hits();
      draw_keys(st);
    }
    if (key == kBackspace) {
      if (!st.query.empty()) st.query.pop_back();
    } else if (key == kEnter) {
      st.found = search(index, st.query, static_cast<size_t>(index.page_count));
      st.first = 0;
      st.choosing = !st.found.hits.empty();
      draw_hits(st);
    } else if (key >= 32 && key != 127 && key != 255) {
      if (st.query.size() >= kMaxQuery) {
        console::window_write("\a");  // the field is full: the key is not taken
        continue;
      }
      st.query += static_cast<char>(key);
    }
    draw_field(st.query);
  }
}

// Windows open at once: a hit read from the window may open it again, and so on. Past a depth
// no reader reaches, F3 only rings, so that no stream of keys can grow the stack without end.
constexpr int kMaxDepth = 16;

struct Depth {
  Depth() { ++session::record().search_depth; }
  ~Depth() { --session::record().search_depth; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
};

}  // namespace

void search_window() {
  if (session::record().search_depth >= kMaxDepth) {
    console::window_write("\a");
    return;
  }
  Depth depth;
  // A hit read from the window covers the whole screen; its loop hands the place back as it ends.
  console::PopUp cover{console::PopUp::WholeScreen{}};
  SearchState st;
  open_window();
  for (int picked; (picked = run_window(st)) >= 0;) {
    // The hits as they stand, to come back to from the page.
    console::PopUp hits{console::PopUp::WholeScreen{}};
    const issue::SearchPage& page = issue::search_index.pages[st.found.hits[static_cast<size_t>(picked)].page];
    console::set_window(1, 1, 80, 25);
    if (page.bulletin)
      read_bulletin(issue::search_index.article_of(page), page.page, st.query);
    else
      read_article(issue::search_index.article_of(page), page.page, st.query);
    hits.put_back();
  }
  cover.put_back();
}

}  // namespace reader
