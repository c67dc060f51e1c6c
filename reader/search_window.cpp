// F3: the search window over the screen, and reading a page it found.
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/dos.h"
#include "console/pop_up.h"
#include "reader/position.h"
#include "reader/reading.h"
#include "reader/search.h"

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
constexpr size_t kMaxHits = 12;  // keys A to L
constexpr size_t kSectionWidth = 16, kTitleWidth = 20, kExcerptWidth = 24;

// Bright white on blue, the keys in yellow, the typed words black on cyan.
constexpr int kText = 15, kBackground = 1, kKeyColor = 14, kFieldText = 0, kFieldBackground = 3;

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

void draw_keys(bool choosing, size_t hits) {
  std::string keys = hits == 1 ? "<A>" : "<A>-<" + std::string(1, static_cast<char>('A' + hits - 1)) + ">";
  box_row(kKeysRow, choosing ? " " + keys + " read that page    Backspace: search again    ESC: close"
                             : " Enter: search    Backspace: rub out    ESC: close");
}

void draw_hit(int n, const issue::SearchIndex& index, const Hit& hit) {
  const issue::SearchPage& page = index.pages[hit.page];
  int row = kFirstHitRow + n;
  box_row(row, "");
  console::window_goto(2, row);
  console::window_write(" <");
  pen(kKeyColor, kBackground);
  console::window_write(std::string(1, static_cast<char>('A' + n)));
  pen(kText, kBackground);
  std::string page_number = "page " + std::to_string(page.page + 1);
  console::window_write("> " + fit(index.text_at(page.section), kSectionWidth) + " " +
                        fit(index.text_at(page.title), kTitleWidth) +
                        " " + fit(page_number, 7) + " ");
  // The words that matched stand out in the keys' colour.
  Excerpt e = excerpt(index.text_at(page.text), hit, kExcerptWidth);
  console::window_write(e.text.substr(0, e.mark));
  pen(kKeyColor, kBackground);
  console::window_write(e.text.substr(e.mark, e.mark_end - e.mark));
  pen(kText, kBackground);
  console::window_write(e.text.substr(e.mark_end));
}

void clear_hits() {
  for (size_t n = 0; n < kMaxHits; ++n) box_row(kFirstHitRow + static_cast<int>(n), "");
}

std::string summary(const Found& found) {
  if (found.words == 0) return " Type a word to search for.";
  if (found.total == 0) return " No page holds all of that.";
  if (found.total == 1) return " 1 page found.";
  std::string n = std::to_string(found.total);
  if (static_cast<size_t>(found.total) > found.hits.size())
    return " " + n + " pages found; the first " + std::to_string(found.hits.size()) + " are shown.";
  return " " + n + " pages found.";
}

// The hit a letter names, or -1.
int hit_for(uint8_t key, size_t hits) {
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - ('a' - 'A'));
  int n = key - 'A';
  return (n >= 0 && static_cast<size_t>(n) < hits) ? n : -1;
}

// Runs the window until ESC or a hit's letter; answers the hit picked, or -1.
int run_window(Found& found) {
  const issue::SearchIndex& index = issue::search_index;
  std::string query;
  bool choosing = false;
  console::set_window(kLeft, kTop, kRight, kBottom);
  draw_frame();
  box_row(kStatusRow, " Type words to find on the pages of the issue.");
  draw_keys(false, 0);
  draw_field(query);
  for (;;) {
    uint8_t key = console::read_key();
    if (key == kEsc) return -1;
    if (key == 0) {
      console::read_key();  // no function key acts in the window
      continue;
    }
    if (choosing) {
      int n = hit_for(key, found.hits.size());
      if (n >= 0) return n;
      if (key != kBackspace) continue;
      choosing = false;
      clear_hits();
      draw_keys(false, 0);
    }
    if (key == kBackspace) {
      if (!query.empty()) query.pop_back();
    } else if (key == kEnter) {
      found = search(index, query, kMaxHits);
      clear_hits();
      box_row(kStatusRow, summary(found));
      for (size_t n = 0; n < found.hits.size(); ++n)
        draw_hit(static_cast<int>(n), index, found.hits[n]);
      choosing = !found.hits.empty();
      draw_keys(choosing, found.hits.size());
    } else if (key >= 32 && key != 127 && key != 255) {
      if (query.size() >= kMaxQuery) {
        console::window_write("\a");  // the field is full: the key is not taken
        continue;
      }
      query += static_cast<char>(key);
    }
    draw_field(query);
  }
}

// Windows open at once: a hit read from the window may open it again, and so on. Past a depth
// no reader reaches, F3 only rings, so that no stream of keys can grow the stack without end.
constexpr int kMaxDepth = 16;
int g_depth = 0;

struct Depth {
  Depth() { ++g_depth; }
  ~Depth() { --g_depth; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
};

}  // namespace

void search_window() {
  if (g_depth >= kMaxDepth) {
    console::window_write("\a");
    return;
  }
  Depth depth;
  console::PopUp cover{console::PopUp::WholeScreen{}};  // a hit read from it covers it all
  const Place place = here();
  Found found;
  int picked = run_window(found);
  if (picked >= 0) {
    const issue::SearchPage& page = issue::search_index.pages[found.hits[static_cast<size_t>(picked)].page];
    console::set_window(1, 1, 80, 25);
    if (page.bulletin)
      read_bulletin(issue::search_index.article_of(page), page.page);
    else
      read_article(issue::search_index.article_of(page), page.page);
  }
  cover.put_back();
  return_to(place);
}

}  // namespace reader
