// F3's search window over Page One, the menus and the pages: what it shows, a hit read and left,
// and the screen put back exactly; quick mode keeping it off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "issue/content.h"
#include "issue/search_index.h"
#include "reader/position.h"
#include "reader/search.h"

namespace {

using harness::kBackspace;
using harness::kEnter;
using harness::kEsc;
using harness::kF3;

// The same screen: every cell, the cursor and both pens, the window.
::testing::AssertionResult same_screen(const console::ScreenModel& a, const console::ScreenModel& b) {
  if (a.cells() != b.cells()) return ::testing::AssertionFailure() << "the cells differ";
  if (a.cursor_row() != b.cursor_row() || a.cursor_col() != b.cursor_col())
    return ::testing::AssertionFailure() << "the cursor is at " << a.cursor_row() << "," << a.cursor_col()
                                         << ", not " << b.cursor_row() << "," << b.cursor_col();
  // The pens and the window leave no trace in the cells: a screen put back with the wrong pen
  // would look right until the next byte is written.
  if (a.stream_attr() != b.stream_attr() || a.window_attr() != b.window_attr() || a.window() != b.window())
    return ::testing::AssertionFailure() << "the pens or the window differ";
  return ::testing::AssertionSuccess();
}

// Row `row` of the screen as text (CP437 bytes).
std::string row_text(const console::ScreenModel& m, int row) {
  std::string out;
  for (int col = 1; col <= console::kCols; ++col) out += static_cast<char>(m.cell(row, col).ch);
  return out;
}

// The keys of the hits on show: letters but D, which pages on.
constexpr std::string_view kHitKeys = "ABCEFGHIJKLM";

// The page's text as the frame shows it, whatever the colours (a page the search opened has its
// found words marked).
bool shows_page_text(const console::ScreenModel& frame, std::string_view page) {
  // A frame is taken with the prompt already on it, so the expected screen gets the prompt too
  // before the characters are compared.
  console::ScreenModel m = harness::screen_of(page);
  m.feed(harness::as_sent(harness::kPrompt));
  for (size_t i = 0; i < m.cells().size(); ++i)
    if (m.cells()[i].ch != frame.cells()[i].ch) return false;
  return true;
}

// Looks at one row at a time, so a text that runs over a row's end is not found. Blanks around a
// text pin its ends: " Find: mode " does not match where modem stands.
bool screen_holds(const console::ScreenModel& m, const std::string& text) {
  for (int row = 1; row <= console::kRows; ++row)
    if (row_text(m, row).find(text) != std::string::npos) return true;
  return false;
}

struct Where {
  const char* name;
  std::vector<std::string> before;  // keys from Page One to the screen F3 is pressed on
};

// Runs under the name Screens/SearchWindow, so the plain TESTs further down that also say
// SearchWindow form a suite of their own.
class SearchWindow : public testing::TestWithParam<Where> {};

// Each entry of the key list has one frame, and frames[0] is the screen before the first: with n
// keys in front, F3 gives frames[n + 1], the typed word n + 2, Enter n + 3 and ESC n + 4.
TEST_P(SearchWindow, ShowsHitsAndClosesWithTheScreenAsItWas) {
  std::vector<std::string> keys = GetParam().before;
  size_t n = keys.size();
  keys.insert(keys.end(), {kF3, "modem", kEnter, kEsc, "x"});
  auto r = harness::run_from_page_one(keys);
  ASSERT_GE(r.frames.size(), n + 5);
  const console::ScreenModel& under = r.frames[n];
  const console::ScreenModel& empty = r.frames[n + 1];
  const console::ScreenModel& typed = r.frames[n + 2];
  const console::ScreenModel& hits = r.frames[n + 3];
  EXPECT_TRUE(screen_holds(empty, " Search Quillpost Magazine "));
  EXPECT_EQ(empty.cell(4, 3).attr, 0x1F);  // bright white on blue
  EXPECT_EQ(row_text(empty, 23), row_text(under, 23));  // below the window nothing changed
  EXPECT_TRUE(screen_holds(typed, " Find: modem "));
  // The same search made directly gives the expected rows. The 12 limits the hits handed back,
  // while total still counts the pages beyond them.
  reader::Found found = reader::search(issue::search_index, "modem", 12);
  ASSERT_EQ(found.hits.size(), 12u);
  EXPECT_TRUE(screen_holds(hits, " " + std::to_string(found.total) + " pages hold the words; 1 to 12 are shown."));
  // Hit i stands on row 8 + i. Positions 2 to 6 of the row text are columns 3 to 7, so i = 3
  // expects " <E> " there, D being left out of kHitKeys.
  for (int i = 0; i < 12; ++i) {
    const issue::SearchPage& page = issue::search_index.pages[found.hits[static_cast<size_t>(i)].page];
    std::string row = row_text(hits, 4 + 4 + i);
    EXPECT_EQ(row.substr(2, 5), std::string(" <") + kHitKeys[static_cast<size_t>(i)] + "> ") << row;
    EXPECT_NE(row.find(std::string(issue::search_index.text_at(page.section)).substr(0, 16)), std::string::npos) << row;
    // Pages are stored from 0 and shown from 1; the blank after the number keeps page 1 from
    // matching page 12.
    EXPECT_NE(row.find("page " + std::to_string(page.page + 1) + " "), std::string::npos) << row;
  }
  EXPECT_TRUE(screen_holds(hits, "<A>-<M> read that page  D/U: more"));
  // ESC: exactly the screen F3 was pressed on, and no byte sent to redraw it.
  EXPECT_TRUE(same_screen(r.frames[n + 4], under));
  EXPECT_EQ(r.bytes_at_wait[n + 4], r.bytes_at_wait[n]);
}

INSTANTIATE_TEST_SUITE_P(Screens, SearchWindow,
                         testing::Values(Where{"page_one", {}}, Where{"section_menu", {"w"}},
                                         Where{"submenu", {"f", "a"}},
                                         Where{"article_page", {"e", "b", "d", "d"}},
                                         Where{"bulletin_page", {"a", "d"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// From the hits at frames[n + 3], c opens the third one, u turns back a page in the article, the
// first ESC returns to the hits and the second closes the window.
TEST_P(SearchWindow, AHitIsReadInItsLoopAndLeavingItComesBackExactly) {
  std::vector<std::string> keys = GetParam().before;
  size_t n = keys.size();
  reader::Found found = reader::search(issue::search_index, "lighthouse", 12);
  ASSERT_GE(found.hits.size(), 3u);
  const issue::SearchPage& page = issue::search_index.pages[found.hits[2].page];
  const issue::Article& article = issue::search_index.article_of(page);
  keys.insert(keys.end(), {kF3, "lighthouse", kEnter, "c", "u", kEsc, kEsc});
  auto r = harness::run_from_page_one(keys);
  ASSERT_GE(r.frames.size(), n + 8);
  const console::ScreenModel& under = r.frames[n];
  EXPECT_TRUE(shows_page_text(r.frames[n + 4], article.pages[page.page]));
  // From page index 3, u shows index 2; on index 0 the first page is expected to stay.
  int16_t before = page.page > 0 ? static_cast<int16_t>(page.page - 1) : int16_t{0};
  EXPECT_TRUE(harness::shows_page(r.frames[n + 5], article.pages[before]));  // its own loop
  EXPECT_TRUE(same_screen(r.frames[n + 6], r.frames[n + 3]));  // ESC: the hits as they stood
  EXPECT_TRUE(same_screen(r.frames[n + 7], under));            // ESC again: where F3 was
  // Back where F3 was pressed, the reading position too.
  reader::Place at_f3 = reader::here();
  // This run goes only as far as the screen F3 was pressed on, and so leaves reader::here() at the
  // expected place. The first run's place is copied before it, since this run moves the position.
  auto again = harness::run_from_page_one(GetParam().before);
  EXPECT_EQ(at_f3, reader::here());
}

// The menu is frames[1] and the hits frames[4]. l goes to the article's last page, and d from
// there must lead to the hits, not to the menu below them.
TEST(SearchWindow, AHitLeftWithPgDnPastItsLastPageComesBackToTheMenu) {
  auto r = harness::run_from_page_one({"w", kF3, "lighthouse", kEnter, "a", "l", "d", kEsc, "a"});
  reader::Found found = reader::search(issue::search_index, "lighthouse", 12);
  const issue::SearchPage& page = issue::search_index.pages[found.hits[0].page];
  const issue::Article& article = issue::search_index.article_of(page);
  ASSERT_GE(r.frames.size(), 10u);
  EXPECT_TRUE(shows_page_text(r.frames[5], article.pages[page.page]));
  EXPECT_TRUE(harness::shows_page(r.frames[6], article.pages[article.count - 1]));
  EXPECT_TRUE(same_screen(r.frames[7], r.frames[4]));  // the hits again
  EXPECT_TRUE(same_screen(r.frames[8], r.frames[1]));  // ESC: the menu
  EXPECT_TRUE(harness::shows_page(r.frames[9], issue::writers_block.items[0].article->pages[0]));
}

// The hits on show: the page number and title each hit row of `frame` names, in order.
std::vector<std::string> hit_rows(const console::ScreenModel& frame) {
  std::vector<std::string> rows;
  // These are the rows of the twelve hits. A row in use has the < of its key at column 4, position
  // 3, so blank rows are skipped and the size of the result is the number on show.
  for (int row = 8; row <= 19; ++row) {
    std::string text = row_text(frame, row);
    if (text.substr(3, 1) == "<") rows.push_back(text);
  }
  return rows;
}

TEST(SearchPaging, TwelveAtATimeWithDAndUAndPgDnAndPgUp) {
  reader::Found all = reader::search(issue::search_index, "modem", 1000);
  // More than 36 hits make at least four windows, which the walk needs: it checks three going
  // forward, then the last, then two going back from it.
  ASSERT_GT(all.total, 36) << "modem is on many pages";
  const size_t total = static_cast<size_t>(all.total);
  // The start of the last window, by integer division: 40 hits give 39 / 12 * 12 = 36. The - 1
  // matters when the last window is full: 48 hits also give 36, where 48 would start an empty one.
  const size_t last_first = (total - 1) / 12 * 12;
  std::vector<std::string> keys = {kF3, "modem", kEnter, "d", harness::kPgDn};
  // d and PgDn have already reached the window at 24. With 50 hits last_first is 48, and two more
  // keys are added, for 36 and 48.
  for (size_t first = 24; first < last_first; first += 12) keys.push_back("D");
  keys.insert(keys.end(), {"d", "u", harness::kPgUp, kEsc, "x"});
  auto r = harness::run_from_page_one(keys);
  const size_t pages = last_first / 12 + 1;  // windows of twelve
  ASSERT_GE(r.frames.size(), 3 + pages + 4);
  // An ASSERT in this lambda leaves the lambda and not the test, so later checks still run; it
  // also needs the lambda to return void.
  auto check = [&](const console::ScreenModel& frame, size_t first, const char* what) {
    // The last window may be short: with 40 hits and first at 36, four rows are expected and the
    // status line says 37 to 40.
    size_t shown = std::min<size_t>(12, total - first);
    std::string status = " " + std::to_string(total) + " pages hold the words; " +
                         std::to_string(first + 1) + " to " + std::to_string(first + shown) + " are shown.";
    EXPECT_TRUE(screen_holds(frame, status)) << what << ": " << status;
    std::vector<std::string> rows = hit_rows(frame);
    ASSERT_EQ(rows.size(), shown) << what;
    for (size_t i = 0; i < shown; ++i) {
      const issue::SearchPage& page = issue::search_index.pages[all.hits[first + i].page];
      EXPECT_EQ(rows[i].substr(2, 5), std::string(" <") + kHitKeys[i] + "> ") << what << rows[i];
      EXPECT_NE(rows[i].find("page " + std::to_string(page.page + 1) + " "), std::string::npos)
          << what << ": " << rows[i];
    }
  };
  check(r.frames[3], 0, "first twelve");
  check(r.frames[4], 12, "second (D)");
  check(r.frames[5], 24, "third (PgDn)");
  // Window k, from 0, is at frames[3 + k], so four windows put the last at frames[6]. The key that
  // only rings has a frame too, so going back starts at at + 2.
  size_t at = 3 + pages - 1;
  check(r.frames[at], last_first, "last twelve");
  EXPECT_EQ(r.bells, 1u) << "D past the last twelve only rings";
  EXPECT_EQ(r.frames[at + 1].cells(), r.frames[at].cells());
  check(r.frames[at + 2], last_first - 12, "back one (U)");
  check(r.frames[at + 3], last_first - 24, "back one more (PgUp)");
  // A hit's letter picks from the twelve on show.
  auto picked = harness::run_from_page_one({kF3, "modem", kEnter, "d", "e", kEsc, kEsc, "x"});
  // e is the fourth hit key, as D is left out, so it stands for position 3 of the window that
  // starts at 12.
  const issue::SearchPage& page = issue::search_index.pages[all.hits[12 + 3].page];
  EXPECT_TRUE(shows_page_text(picked.frames[5], issue::search_index.article_of(page).pages[page.page]));
}

// With one window there is nowhere to page to: PgDn and u ring once each, which makes the two
// bells, and leave the cells alone.
TEST(SearchPaging, FewerThanTwelveDoNotPage) {
  reader::Found all = reader::search(issue::search_index, "lighthouse", 1000);
  ASSERT_LT(all.total, 12);
  auto r = harness::run_from_page_one({kF3, "lighthouse", kEnter, harness::kPgDn, "u", kEsc, "x"});
  EXPECT_EQ(r.bells, 2u);
  EXPECT_TRUE(screen_holds(r.frames[3], " " + std::to_string(all.total) + " pages hold the words. "));
  EXPECT_FALSE(screen_holds(r.frames[3], "D/U: more"));
  EXPECT_EQ(hit_rows(r.frames[3]).size(), static_cast<size_t>(all.total));
  EXPECT_EQ(r.frames[5].cells(), r.frames[3].cells());
}

TEST(SearchWindow, TitlesAreWholeWhereTheRowHasRoom) {
  auto r = harness::run_from_page_one({kF3, "lighthouse", kEnter, kEsc, "x"});
  reader::Found all = reader::search(issue::search_index, "lighthouse", 1000);
  std::vector<std::string> rows = hit_rows(r.frames[3]);
  ASSERT_EQ(rows.size(), all.hits.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const issue::SearchPage& page = issue::search_index.pages[all.hits[i].page];
    std::string title = issue::search_index.text_at(page.title);
    // The title is looked for whole with a blank on either side, so one cut short fails; 32 is the
    // greatest length accepted here.
    ASSERT_LE(title.size(), 32u);
    EXPECT_NE(rows[i].find(" " + title + " "), std::string::npos) << rows[i];
  }
}

TEST(SearchMarks, ThePageOpenedShowsTheFoundWordsUntilItIsTurned) {
  // The first hit on a page that has one after it, to turn to.
  reader::Found all = reader::search(issue::search_index, "lighthouse", 12);
  // Moves n past hits on an article's last page, where d would leave the article instead of
  // turning: of 5 pages, index 4 is skipped because 4 + 1 >= 5, while index 3 is taken.
  size_t n = 0;
  while (n < all.hits.size() &&
         issue::search_index.pages[all.hits[n].page].page + 1 >=
             issue::search_index.article_of(issue::search_index.pages[all.hits[n].page]).count)
    ++n;
  ASSERT_LT(n, all.hits.size());
  const issue::SearchPage& page = issue::search_index.pages[all.hits[n].page];
  const issue::Article& article = issue::search_index.article_of(page);
  auto r = harness::run_from_page_one(
      {kF3, "lighthouse", kEnter, std::string(1, kHitKeys[n]), "d", "u", kEsc, kEsc, "x"});
  ASSERT_GE(r.frames.size(), 7u);
  const console::ScreenModel& marked = r.frames[4];
  console::ScreenModel plain = harness::screen_of(article.pages[page.page]);
  plain.feed(harness::as_sent(harness::kPrompt));
  // The expected marks are worked out on a plain copy that already carries the prompt, so both
  // screens have the same text cell for cell.
  std::vector<reader::Mark> marks = reader::marks_on(plain.cells(), "lighthouse");
  ASSERT_FALSE(marks.empty());
  const uint8_t attr = reader::mark_attr(plain.cells());
  EXPECT_EQ(attr, 0x70) << "reverse video, which an article page does not use";
  // Marks count rows and columns from 1, while the cells are one list from 0, row by row. A mark
  // at row 2, column 5, length 6 sets positions kCols + 4 to kCols + 9.
  std::vector<bool> in_mark(plain.cells().size());
  for (const reader::Mark& m : marks)
    for (int c = m.col; c < m.col + m.length; ++c) in_mark[static_cast<size_t>((m.row - 1) * console::kCols + c - 1)] = true;
  for (size_t i = 0; i < in_mark.size(); ++i) {
    EXPECT_EQ(marked.cells()[i].ch, plain.cells()[i].ch) << i;
    EXPECT_EQ(marked.cells()[i].attr, in_mark[i] ? attr : plain.cells()[i].attr) << i;
  }
  // Turned and back: the page as it always is.
  EXPECT_TRUE(harness::shows_page(r.frames[6], article.pages[page.page]));
}

// Marks are row, column and length, rows and columns counted from 1. A mark covers the whole word
// and not just the part typed: modem marks modems at column 19 with length 6.
struct MarkCase {
  const char* name;
  const char* screen;  // what the screen shows
  const char* query;
  std::vector<reader::Mark> marks;
};

class SearchMarkCells : public testing::TestWithParam<MarkCase> {};

TEST_P(SearchMarkCells, AreTheWordsThatBeginWithAQueryWord) {
  const MarkCase& c = GetParam();
  console::ScreenModel m;
  m.feed(c.screen);
  EXPECT_EQ(reader::marks_on(m.cells(), c.query), c.marks);
}

// The marks come in screen order, not query order: "keeper lighthouse" gives row 1's lighthouse
// first. Literals such as "Gra\x87" "a" are in two pieces because a hex escape takes in the hex
// digits after it, and a is one.
INSTANTIATE_TEST_SUITE_P(
    Cells, SearchMarkCells,
    testing::Values(
        MarkCase{"one_word", "The Modem and the modems", "modem", {{1, 5, 5}, {1, 19, 6}}},
        MarkCase{"prefix_only_at_a_word_start", "Xmodem, modem.", "modem", {{1, 9, 5}}},
        MarkCase{"two_words_each", "lighthouse\r\nthe keeper's", "keeper lighthouse",
                 {{1, 1, 10}, {2, 5, 6}}},
        MarkCase{"accented_letters_fold", "CAF\x90 caf\x82", "caf\x82", {{1, 1, 4}, {1, 6, 4}}},
        MarkCase{"accents_fold_away", "CAF\x90 caf\x82 cafe Gra\x87" "a", "cafe graca",
                 {{1, 1, 4}, {1, 6, 4}, {1, 11, 4}, {1, 16, 5}}},
        MarkCase{"nothing_typed", "words", "  ", {}},
        MarkCase{"no_such_word", "words", "zebra", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Case and accents fold away: a word typed without its accents, or in capitals, finds the pages
// the word as printed finds, and the folding of every letter is its plain letter.
TEST(SearchFolding, AccentsAndCaseFindTheSamePages) {
  struct Case {
    const char* typed;
    const char* printed;  // CP437, as the page has it
  };
  auto pages = [](std::string_view query) {
    std::vector<int> out;
    // The limit SIZE_MAX asks for all pages, so two queries are not found equal merely because
    // both lists were cut off at the same place.
    for (const reader::Hit& h : reader::search(issue::search_index, query, SIZE_MAX).hits)
      out.push_back(h.page);
    return out;
  };
  for (const Case& c : {Case{"cafe", "caf\x82"}, Case{"CAFE", "caf\x82"}, Case{"Caf\x90", "caf\x82"},
                        Case{"Graca", "Gra\x87" "a"}, Case{"GRA\x80" "A", "Gra\x87" "a"}, Case{"renee", "Ren\x82" "e"},
                        Case{"Ines", "In\x88s"}, Case{"pasteis", "past\x82is"}, Case{"sao", "S\x84o"}}) {
    std::vector<int> printed = pages(c.printed);
    // Without this, two queries that both find nothing would compare equal and pass.
    EXPECT_FALSE(printed.empty()) << c.printed;
    EXPECT_EQ(pages(c.typed), printed) << c.typed;
  }
  struct Fold {
    uint8_t letter, folded;
  };
  // Some bytes test the edges: 0x92 folds to 0x91 and not to a plain letter, 0x91 stays as it is,
  // and 0x9C and '7' come back unchanged.
  for (Fold f : {Fold{'A', 'a'}, Fold{'z', 'z'}, Fold{0x80, 'c'}, Fold{0x87, 'c'}, Fold{0x82, 'e'},
                 Fold{0x90, 'e'}, Fold{0x8E, 'a'}, Fold{0x84, 'a'}, Fold{0x8F, 'a'}, Fold{0x99, 'o'},
                 Fold{0x9A, 'u'}, Fold{0x98, 'y'}, Fold{0xA4, 'n'}, Fold{0xA5, 'n'}, Fold{0xA0, 'a'},
                 Fold{0x92, 0x91}, Fold{0x91, 0x91}, Fold{0x9C, 0x9C}, Fold{'7', '7'}})
    EXPECT_EQ(issue::fold(f.letter), f.folded) << int(f.letter);
}

TEST(SearchMarks, TheColourIsOneThePageDoesNotUse) {
  console::ScreenModel m;
  // The two texts have the attributes 0x70 and 0x30. With 0x70 taken by the page the answer is
  // 0x4F; the blank screen below leaves 0x70 free.
  m.feed("\x1B[0;30;47mreverse\x1B[0;30;46mcyan");
  EXPECT_EQ(reader::mark_attr(m.cells()), 0x4F);
  EXPECT_EQ(reader::mark_attr(console::ScreenModel().cells()), 0x70);
}

TEST(SearchWindow, OneHitIsOneKey) {
  // A word of the issue found on one page only.
  std::string word;
  // Takes the first word of the index that fits. Its own count is not enough, as a query also
  // matches longer words that begin with it, so a search confirms the single page.
  for (int i = 0; i < issue::search_index.word_count && word.empty(); ++i) {
    const issue::SearchWord& w = issue::search_index.words[i];
    std::string text(issue::search_index.word(w));
    if (w.count == 1 && w.length >= 6 && reader::search(issue::search_index, text, 12).total == 1)
      word = text;
  }
  ASSERT_FALSE(word.empty());
  auto r = harness::run_from_page_one({kF3, word, kEnter, kEsc, "x"});
  ASSERT_GE(r.frames.size(), 4u);
  EXPECT_TRUE(screen_holds(r.frames[3], " <A> read that page "));
  EXPECT_FALSE(screen_holds(r.frames[3], "<A>-<A>"));
}

TEST(SearchWindow, NoHitSaysSoAndTheLineStaysOpen) {
  auto r = harness::run_from_page_one({kF3, "quixotic zeppelin", kEnter, kBackspace, kEsc, "x"});
  ASSERT_GE(r.frames.size(), 6u);
  EXPECT_TRUE(screen_holds(r.frames[3], " No page holds all of that."));
  EXPECT_FALSE(screen_holds(r.frames[3], "<A>"));
  EXPECT_TRUE(screen_holds(r.frames[4], " Find: quixotic zeppeli "));
  EXPECT_TRUE(same_screen(r.frames[5], r.frames[0]));
}

TEST(SearchWindow, LettersTypeUntilTheSearchThenPickAndBackspaceGoesBackToTyping) {
  // After Enter, "z" is no hit's key and is not typed; Backspace edits the words again.
  auto r = harness::run_from_page_one({kF3, "modem", kEnter, "z", kBackspace, "s", kEnter, kEsc, "x"});
  ASSERT_GE(r.frames.size(), 9u);
  EXPECT_TRUE(screen_holds(r.frames[3], "<A>-<M> read that page"));
  EXPECT_EQ(r.frames[4].cells(), r.frames[3].cells());
  // One Backspace does two things: it drops the hits and takes the last letter, after which s is
  // typed and not taken as a hit's key.
  EXPECT_TRUE(screen_holds(r.frames[5], " Find: mode "));
  EXPECT_TRUE(screen_holds(r.frames[5], " Enter: search "));
  EXPECT_FALSE(screen_holds(r.frames[5], "<A>"));
  EXPECT_TRUE(screen_holds(r.frames[6], " Find: modes "));
  EXPECT_TRUE(screen_holds(r.frames[7], "<A>"));
  EXPECT_TRUE(same_screen(r.frames[8], r.frames[0]));
}

TEST(SearchWindow, TheLineHoldsThirtyCharactersAndRingsForMore) {
  auto r = harness::run_from_page_one({kF3, std::string(31, 'w'), kEsc, "x"});
  EXPECT_EQ(r.bells, 1u);
  ASSERT_GE(r.frames.size(), 3u);
  // The blank after the thirty letters is part of the check: had the 31st been taken, a w would
  // stand there.
  EXPECT_TRUE(screen_holds(r.frames[2], " Find: " + std::string(30, 'w') + " "));
}

// frames[5] is the window after F1, F3, PgDn and x. One ESC then gives back Page One, so the F3
// inside did not open a second window.
TEST(SearchWindow, FunctionKeysDoNothingInsideIt) {
  auto r = harness::run_from_page_one({kF3, harness::kF1, kF3, harness::kPgDn, "x", kEsc, "x"});
  ASSERT_GE(r.frames.size(), 7u);
  EXPECT_TRUE(screen_holds(r.frames[5], " Find: x "));
  EXPECT_FALSE(screen_holds(r.frames[5], "Welcome To Quillpost Magazine"));
  EXPECT_TRUE(same_screen(r.frames[6], r.frames[0]));
}

// frames[k] is the screen after k keys. The key after each F3 must reach the screen below and not
// a search line: a opens the article, d turns its page.
TEST(QuickMode, SwallowsF3AndF4) {
  auto r = harness::run({"/0"}, {kF3, "m", harness::ext(62), "e", kF3, "a", kF3, "d", harness::ext(62), kEsc, "i"});
  EXPECT_EQ(r.bells, 0u);
  for (const auto& f : r.frames) EXPECT_FALSE(screen_holds(f, "Search Quillpost Magazine"));
  const issue::Article& a = *issue::editors_corner.items[0].article;
  ASSERT_GE(r.frames.size(), 11u);
  EXPECT_TRUE(harness::shows(r.frames[3], issue::page_one));  // "m" after F3 is no entry
  EXPECT_TRUE(harness::shows(r.frames[5], issue::editors_corner.menu));
  EXPECT_TRUE(harness::shows_page(r.frames[7], a.pages[0]));
  EXPECT_TRUE(harness::shows_page(r.frames[9], a.pages[1]));
  EXPECT_TRUE(harness::shows(r.frames[10], issue::editors_corner.menu));
}

TEST(SearchWindow, OpenedFromItsOwnHitsSixteenDeepItOnlyRings) {
  std::vector<std::string> keys;
  // Sixteen rounds open a window each, the later ones from the page the round before opened; the
  // seventeenth F3 is the one that rings.
  for (int i = 0; i < 17; ++i) keys.insert(keys.end(), {kF3, "modem", kEnter, "a"});
  // Two ESCs for each of the sixteen windows, 32 in all; with fewer the last frame would not be
  // Page One.
  for (int i = 0; i < 2 * 16; ++i) keys.push_back(kEsc);  // each page, then its list of hits
  keys.push_back("x");
  auto r = harness::run_from_page_one(keys);
  EXPECT_EQ(r.bells, 1u);
  // Sixteen windows, each left from its hit and then closed: Page One again, exactly.
  EXPECT_TRUE(same_screen(r.frames.back(), r.frames.front()));
}

}  // namespace
