// The whole magazine through the plain-lines output path: what a screen-reader user hears at each
// wait for a key, with the same keys as on the full screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"

namespace {

using harness::kEsc;
using harness::kF1;
using harness::kF2;

// A plain run from Page One (the two opening screens passed); said(i) is what was written at
// the i-th wait from Page One on.
struct PlainRun {
  harness::Run run;
  std::string said(size_t i) const {
    i += 2;
    if (i >= run.plain_at_wait.size()) return "<no such wait>";
    size_t from = i == 0 ? 0 : run.plain_at_wait[i - 1];
    return run.plain.substr(from, run.plain_at_wait[i] - from);
  }
  size_t waits() const { return run.plain_at_wait.size() - 2; }
};

PlainRun from_page_one(std::vector<std::string> keys, console::PlainOptions options = {}) {
  keys.insert(keys.begin(), {"1", "2"});
  return {harness::run_plain({}, std::move(keys), options)};
}

const std::string kPageOneKeys =
    "Keys: A, N, B, E, F, H, R, S, V, W, Q. F1 help, F3 search, F4 back to where you stopped.\n";

const std::string kPageOne =
    "\n"
    "Page One of Quillpost Magazine, Volume 3, Number 12.\n"
    "A: Announcements.\n"
    "N: NewsStand News.\n"
    "B: BBS NewsStand Ads.\n"
    "E: Editor's Corner.\n"
    "F: Fillers & Travel.\n"
    "H: Humor and Fun.\n"
    "R: Roundabout!\n"
    "S: Some Reviews.\n"
    "V: Views and News.\n"
    "W: Writer's Block.\n"
    "Q: Quit.\n" +
    kPageOneKeys;

const std::string kEditorsCorner =
    "\n"
    "Editor's Corner, on Page One of Quillpost Magazine, Volume 3, Number 12.\n"
    "A: From the Editor's Desk.\n"
    "B: The Long Night of the Nodes.\n"
    "R: Return to Page One.\n"
    "Keys: A, B, R. F1 help, F3 search.\n";

// From the Editor's Desk: its page count.
const int kDeskPages = issue::find_item(issue::editors_corner, 'A')->article->count;

// What the page prompt's keys do on page `p` of `count` (only those that move somewhere), then
// the function keys; F2 only where it saves.
std::string prompt_keys(int p, int count, bool saves = true) {
  std::string keys = count == 1       ? "Keys: D or Escape leave."
                     : p == 0         ? "Keys: D next page, L last page, Escape leave."
                     : p == count - 1 ? "Keys: U previous page, B first page, D or Escape leave."
                                      : "Keys: D next page, U previous page, B first page, L last page, Escape leave.";
  return keys + (saves ? " F1 help, F2 save the article, F3 search." : " F1 help, F3 search.");
}

// `text` with every run of blanks and line ends as one blank.
std::string one_line(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The lines of an article page as text: UTF-8, no clear, trailing blanks dropped.
std::vector<std::string> page_lines(issue::Screen page) {
  std::vector<std::string> lines(1);
  std::string_view bytes = page;
  bytes.remove_prefix(4);  // the clear
  for (char c : bytes) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += console::cp437_utf8(static_cast<uint8_t>(c));
    }
  }
  for (std::string& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  return lines;
}

TEST(Plain, PageOneReadsAsItsListThenItsKeys) {
  auto r = from_page_one({"i"});
  EXPECT_EQ(r.said(0), kPageOne);
}

TEST(Plain, ASectionMenuReadsAsItsOwnEntriesNotTheGreyedPageOne) {
  auto r = from_page_one({"e", "r", "i"});
  EXPECT_EQ(r.said(1), kEditorsCorner);
  EXPECT_EQ(r.said(2), kPageOne);  // back on Page One: said again in full
}

struct MenuCase {
  const char* key;
  const char* keys_line;  // the items the menu draws and R; not the section's own letter
};

class PlainMenu : public testing::TestWithParam<MenuCase> {};

TEST_P(PlainMenu, ListsItsEntriesAndNoneOfTheGreyedPageOne) {
  const MenuCase& c = GetParam();
  auto r = from_page_one({c.key, "i"});
  std::string said = r.said(1);
  EXPECT_TRUE(said.ends_with("\nR: Return to Page One.\n" + std::string(c.keys_line) +
                              " F1 help, F3 search.\n"))
      << said;
  EXPECT_NE(said.find(", on Page One of Quillpost Magazine, Volume 3, Number 12.\n"), std::string::npos) << said;
  EXPECT_EQ(said.find('<'), std::string::npos) << "entries read key, then word:\n" << said;
  // One line for each key, the key and then the whole word.
  std::string keys = std::string(c.keys_line).substr(6);
  for (size_t i = 0; i < keys.size(); i += 3)
    EXPECT_NE(said.find("\n" + keys.substr(i, 1) + ": "), std::string::npos) << keys[i] << said;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, PlainMenu,
    testing::Values(MenuCase{"b", "Keys: A, B, C, D, E, F, G, H, J, K, R."},
                    MenuCase{"e", "Keys: A, B, R."}, MenuCase{"f", "Keys: A, B, C, D, E, R."},
                    MenuCase{"h", "Keys: A, B, C, R."}, MenuCase{"r", "Keys: A, B, C, R."},
                    MenuCase{"s", "Keys: A, B, C, R."}, MenuCase{"v", "Keys: A, B, C, R."},
                    MenuCase{"w", "Keys: A, B, C, R."}),
    [](const auto& p) { return std::string(p.param.key); });

// Each kind of screen by what it starts and ends with: the keys from the program's start, and
// the wait whose lines are checked (0 is the title).
struct KindCase {
  const char* name;
  std::vector<std::string> keys;
  size_t wait;
  std::string starts, ends;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class PlainKind : public testing::TestWithParam<KindCase> {};

TEST_P(PlainKind, ReadsAsItsWordsAndKeys) {
  const KindCase& c = GetParam();
  std::vector<std::string> keys = c.keys;
  keys.push_back("i");
  auto r = harness::run_plain({}, keys);
  ASSERT_LT(c.wait, r.plain_at_wait.size());
  size_t from = c.wait == 0 ? 0 : r.plain_at_wait[c.wait - 1];
  std::string said = r.plain.substr(from, r.plain_at_wait[c.wait] - from);
  EXPECT_TRUE(said.starts_with(c.starts)) << said;
  EXPECT_TRUE(said.ends_with(c.ends)) << said;
}

// The Long Night of the Nodes: its page count.
const int kNightPages = issue::editors_corner.items[1].article->count;
const std::string kNight = std::to_string(kNightPages);

INSTANTIATE_TEST_SUITE_P(
    Screens, PlainKind,
    testing::Values(
        // The title asks for a key itself: no second any-key line.
        KindCase{"title", {}, 0,
                 "Quillpost Magazine, in large letters.\n"
                 "The Inkwell BBS presents Volume 3, Number 12, December 1993.\n",
                 "Harrow Falls.\nPress any key to begin.\n"},
        KindCase{"masthead", {"x"}, 1,
                 "\nQuillpost Magazine. Volume 3, Number 12, December 1993.\n"
                 "The staff: Editor, Della Harmon. Assistant Editor, Sam Kettering. ",
                 "No charge may be made for a copy.\nAny key goes on.\n"},
        KindCase{"advertisement", {"x", "x", "b", "h"}, 4,
                 "\nAdvertisement: The Knight's Gambit, ",
                 "just don't hang up on your opponent.\nAny key goes on.\n"},
        KindCase{"text_screen", {"x", "x", "f", "a", "b"}, 5,
                 "\nNot this month!\n", "\n.ed.\nAny key goes on.\n"},
        // A bulletin saves nothing: its keys name no F2.
        KindCase{"bulletin_first", {"x", "x", "a"}, 3,
                 "\nPage 1 of 5, Announcements.\n  ■ ANNOUNCEMENTS. Quillpost",
                 "\nDella Harmon, Editor.\n" + prompt_keys(0, 5, false) + "\n"},
        KindCase{"bulletin_last", {"x", "x", "n", "l"}, 4,
                 "\nPage 4 of 4, NewsStand News.\n", "\n" + prompt_keys(3, 4, false) + "\n"},
        KindCase{"article_middle", {"x", "x", "e", "b", "d"}, 5,
                 "\nPage 2 of " + kNight + ", The Long Night of the Nodes.\n",
                 "knows where...\n" + prompt_keys(1, kNightPages) + "\n"},
        KindCase{"article_last", {"x", "x", "e", "b", "l"}, 5,
                 "\nPage " + kNight + " of " + kNight + ", The Long Night of the Nodes.\n",
                 "he still reads the replies.\n" + prompt_keys(kNightPages - 1, kNightPages) + "\n"},
        KindCase{"submenu", {"x", "x", "f", "a"}, 4,
                 "\nFillers & Travel: Coming Soon, under Fillers & Travel.\nA: Ice Roads",
                 "\nR: Return to Fillers & Travel.\nKeys: A, B, C, D, E, R. F1 help, F3 search.\n"},
        KindCase{"closing", {"x", "x", "q", "x", "x"}, 5,
                 "\nThank you for reading Quillpost Magazine, Volume 3, Number 12, December 1993.\n",
                 "\nPlease strike a key to return to DOS.\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Plain, EntriesSideBySideInASubmenuReadOneALine) {
  auto r = from_page_one({"f", "a", "i"});
  std::string said = r.said(2);
  for (const char* line : {"\nFillers & Travel: Coming Soon, under Fillers & Travel.\n",
                           "\nA: Ice Roads of the North Shore.\n", "\nR: Return to Fillers & Travel.\n",
                           "\nE: Filler: Handles We Have Known.\nR"})
    EXPECT_NE(said.find(line), std::string::npos) << line << " in\n" << said;
}

// Whether every line of `said` but the empty ones ends as a sentence (or a line of verse).
::testing::AssertionResult all_sentences(const std::string& said) {
  for (size_t at = 0, nl; (nl = said.find('\n', at)) != std::string::npos; at = nl + 1) {
    std::string line = said.substr(at, nl - at);
    while (!line.empty() && (line.back() == '"' || line.back() == ')' || line.back() == '\'')) line.pop_back();
    if (!line.empty() && std::string_view(".!?:;,").find(line.back()) == std::string_view::npos)
      return ::testing::AssertionFailure() << "no end: " << said.substr(at, nl - at);
  }
  return ::testing::AssertionSuccess();
}

TEST(Plain, EveryPageOfAnArticleReadsWhereItStandsItsTextAsSentencesThenThePromptsKeys) {
  const issue::Article& a = *issue::find_item(issue::editors_corner, 'A')->article;
  std::vector<std::string> keys = {"e", "a"};
  for (int p = 1; p < a.count; ++p) keys.push_back("d");
  keys.push_back("i");
  auto r = from_page_one(keys);
  ASSERT_GE(r.waits(), static_cast<size_t>(a.count) + 2);
  for (int p = 0; p < a.count; ++p) {
    std::string said = r.said(static_cast<size_t>(p) + 2);
    std::string where = "\nPage " + std::to_string(p + 1) + " of " + std::to_string(a.count) +
                        ", From the Editor's Desk" + (p == 0 ? ", by Della Harmon, Editor" : "") + ".\n";
    EXPECT_TRUE(said.starts_with(where)) << said;
    EXPECT_TRUE(all_sentences(said)) << "page " << p;
    // The page's words in order, a paragraph on a line; the title and byline only in the first
    // line, the rule under them not at all, the issue's number in words.
    const std::string text = one_line(said.substr(where.size()));
    size_t at = 0;
    for (const std::string& line : page_lines(a.pages[p])) {
      std::string row = one_line(line);
      if (row.empty() || row == " " || line.find_first_not_of('=') == std::string::npos) continue;
      if (row.find("Vol.3 No.12") != std::string::npos) row = "Quillpost Magazine -- Volume 3, Number 12";
      if (row.front() == ' ') row.erase(0, 1);
      if (row.starts_with("--- ") && row.ends_with(" ---")) row = row.substr(4, row.size() - 8);
      if (p == 0 && (row == "From the Editor's Desk" || row == "by Della Harmon, Editor")) {
        EXPECT_EQ(text.find(row), std::string::npos) << "said twice: " << row;
        continue;
      }
      size_t found = text.find(row, at);
      ASSERT_NE(found, std::string::npos) << "page " << p << ": " << row << "\nin " << text;
      at = found + row.size();
    }
    EXPECT_TRUE(said.ends_with("\n" + prompt_keys(p, a.count) + "\n")) << "page " << p;
    EXPECT_EQ(said.find('<'), std::string::npos) << "the prompt as drawn is not read";
    EXPECT_EQ(said.find("\n\n\n"), std::string::npos) << "blank runs are one empty line";
    if (p == 0) {
      EXPECT_EQ(said.find("\n "), std::string::npos) << "a centred row is said without its blanks";
    }
  }
}

TEST(Plain, TheHelpWindowSaysItsKeysInWordsAndClosingItRepeatsTheScreensKeys) {
  auto r = from_page_one({"e", "a", kF1, "x", kF1, "x", "i"});
  std::string help = r.said(3);
  EXPECT_TRUE(help.starts_with("\nHelp for reading and for the menus.\n"
                               "In an article: D or Page Down, the next page. U or Page Up, the page "
                               "before."))
      << help;
  EXPECT_NE(help.find("\nF2, on any page of an article, saves the whole article to a text file.\n"),
            std::string::npos) << help;
  EXPECT_TRUE(help.ends_with("\nF3 searches the whole issue.\nAny key closes the help.\n")) << help;
  EXPECT_EQ(help.find('['), std::string::npos) << "the window's drawn keys are not read";
  EXPECT_EQ(help.find("The lake"), std::string::npos) << "the page beside the window is not read";
  EXPECT_TRUE(all_sentences(help));
  EXPECT_EQ(r.said(4), "\n" + prompt_keys(0, kDeskPages) + "\n");
  EXPECT_EQ(r.said(5), help);
  EXPECT_EQ(r.said(6), "\n" + prompt_keys(0, kDeskPages) + "\n");

  auto p = from_page_one({kF1, "x", "i"});
  EXPECT_TRUE(p.said(1).starts_with("\nHelp for Page One.\nPress the letter of an entry")) << p.said(1);
  EXPECT_NE(p.said(1).find("\nQ quits, with the closing screens. I quits at once.\n"), std::string::npos);
  EXPECT_EQ(p.said(2), "\n" + kPageOneKeys);
}

TEST(Plain, TheSaveDialogEchoesTheNameAsTyped) {
  harness::ScratchDir dir;
  auto r = from_page_one({"e", "a", kF2, "l", "e", "tx", "\b", "ter.txt", "\r", "i"});
  EXPECT_EQ(r.said(3), "\nSave this article as :\n( Escape to abort ).\n");
  std::string typed;
  for (size_t i = 4; i <= 8; ++i) typed += r.said(i);
  EXPECT_EQ(typed, "letx\b \bter.txt");
  // Saved, said so, and back on the first page, the echo line ended first.
  const int count = issue::find_item(issue::editors_corner, 'A')->article->count;
  EXPECT_TRUE(r.said(9).starts_with("\n\nSaved to letter.txt.\n\nPage 1 of " + std::to_string(count) +
                                    ", From the Editor's Desk, by Della Harmon, Editor.\n"
                                    "Quillpost Magazine -- Volume 3, Number 12 -- December 1993.\n"))
      << r.said(9);
  bool exists = false;
  harness::read_file(dir.path() + "/letter.txt", &exists);
  EXPECT_TRUE(exists);
}

TEST(Plain, AFailedSaveAndTheBulletinNoticeReadAsTheirText) {
  harness::ScratchDir dir;
  auto r = from_page_one({"e", "a", kF2, "no/such/dir/x", "\r", "x", "i"});
  EXPECT_EQ(r.said(5), "\n\nSorry, Quillpost Magazine cannot open no/such/dir/x.\n");
  auto b = from_page_one({"n", kF2, "x", "i"});
  EXPECT_EQ(b.said(2),
            "\nSorry.\nAnnouncement and NewsStand Information cannot be saved to a file.\n"
            "Hit any key to continue. . .\n");
}

TEST(Plain, APageTheSearchOpenedSaysItsHitFirstAndLeavingItReadsTheHitsAgain) {
  auto m = from_page_one({"e", harness::kF3, "lighthouse", "\r", "a", kEsc, kEsc, "i"});
  std::string hits = m.said(4), page = m.said(5), again = m.said(6);
  EXPECT_NE(hits.find(" pages hold the words.\n"), std::string::npos) << hits;
  // Each hit's key said as a letter, the range of them too.
  EXPECT_NE(hits.find("\nA: "), std::string::npos) << hits;
  EXPECT_NE(hits.find("\nA-to-"), std::string::npos) << hits;
  EXPECT_EQ(hits.find('<'), std::string::npos) << hits;
  EXPECT_TRUE(all_sentences(hits));
  // The page: the line with the hit first, then the page as ever.
  EXPECT_TRUE(page.starts_with("\nFound: ")) << page;
  EXPECT_LT(page.find("lighthouse"), page.find("\n\nPage "));
  EXPECT_NE(page.find("\n\nPage "), std::string::npos) << page;
  // ESC: the hits as they stood, read as the window over the menu; ESC again: the menu's keys.
  EXPECT_TRUE(again.starts_with("\nSearch Quillpost Magazine.\nFind: lighthouse.\n")) << again;
  for (size_t at = hits.find("\nA: "); at != std::string::npos; at = hits.find("\n", at + 1)) {
    std::string line = hits.substr(at, hits.find('\n', at + 1) - at + 1);
    if (line.size() > 1) {
      EXPECT_NE(again.find(line), std::string::npos) << line;
    }
  }
  EXPECT_EQ(again.find("From the Editor's Desk"), std::string::npos) << "the menu is not read again";
  const std::string menu_keys = "\nKeys: A, B, R. F1 help, F3 search.\n";
  EXPECT_EQ(m.said(7), menu_keys);
  // From a page: back on it, its keys again.
  auto p = from_page_one({"e", "a", harness::kF3, "lighthouse", "\r", "a", kEsc, kEsc, "i"});
  EXPECT_EQ(p.said(8), "\n" + prompt_keys(0, kDeskPages) + "\n");
  // Closed with ESC, the window only gives the screen back: its keys again, as after the help.
  auto e = from_page_one({"e", harness::kF3, "x", kEsc, "i"});
  EXPECT_EQ(e.said(4), "\n" + menu_keys);  // the echo line ended first
}

TEST(Plain, NothingNewIsNothingSaid) {
  auto r = from_page_one({"z", "9", harness::ext(63), "e", "z", "i"});
  EXPECT_EQ(r.said(1), "");
  EXPECT_EQ(r.said(2), "");
  EXPECT_EQ(r.said(3), "");
  EXPECT_EQ(r.said(5), "");
}

// A tour of every kind of screen: opening screens, menus, a submenu, pages, a bulletin, an
// advertisement, the help, the dialog and the notice, the closing screens.
const std::vector<std::string> kTour = {
    "x", "x", "f", "a", "a", "d", "u", kF1, "x", kEsc, kEsc, "r", "n", "d", kF2, "x", kEsc,
    "b", "a", "x", "r", "e", "a", kF2, "name", "\b\b", kEsc, "q", "x", "x", "x"};

TEST(Plain, NoEscapeByteIsEverWritten) {
  for (bool ascii : {false, true}) {
    auto r = harness::run_plain({}, kTour, {.ascii = ascii, .crlf = false});
    EXPECT_EQ(r.status, 0);
    EXPECT_GT(r.plain.size(), 5000u);
    EXPECT_EQ(r.plain.find('\x1B'), std::string::npos) << "ascii " << ascii;
  }
}

TEST(Plain, AsciiCallersGetSevenBitTextWithCrLf) {
  auto r = harness::run_plain({}, kTour, {.ascii = true, .crlf = true});
  for (size_t i = 0; i < r.plain.size(); ++i) {
    auto c = static_cast<unsigned char>(r.plain[i]);
    if (c == '\n') {
      EXPECT_TRUE(i > 0 && r.plain[i - 1] == '\r') << "bare LF at " << i;
    } else if (c != '\r' && c != '\b' && c != '\a') {
      ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " at " << i;
    }
  }
  EXPECT_NE(r.plain.find("Quillpost Magazine. Volume 3, Number 12, December 1993.\r\n"),
            std::string::npos);
}

TEST(Plain, TheSameKeysLeadToTheSameScreens) {
  // The plain path only watches: the frames match a run without it.
  auto plain = harness::run_plain({}, kTour);
  auto full = harness::run({}, kTour);
  ASSERT_EQ(plain.frames.size(), full.frames.size());
  for (size_t i = 0; i < full.frames.size(); ++i)
    EXPECT_EQ(plain.frames[i].cells(), full.frames[i].cells()) << i;
  EXPECT_EQ(plain.bytes, full.bytes);
}

}  // namespace
