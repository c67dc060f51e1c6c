// The whole magazine through the plain-lines output path: what a screen-reader user hears at each
// wait for a key, with the same keys as on the full screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "harness.h"
#include "issue/content.h"
#include "issue/section_menu.h"
#include "issue/sections.h"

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

const std::string kPromptLine =
    "<D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article\n";

const std::string kPageOne =
    "\n"
    "PageOne Quillpost Magazine Vol.3 No.12\n"
    "<A>nnouncements\n"
    "<N>ewsStand News\n"
    "<B>BS NewsStand Ads\n"
    "<E>ditor's Corner\n"
    "<F>illers & Travel\n"
    "<H>umor and Fun\n"
    "<R>oundabout!\n"
    "<S>ome Reviews\n"
    "<V>iews and News\n"
    "<W>riter's Block\n"
    "<Q>uit\n"
    "Keys: A N B E F H R S V W Q\n";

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
  EXPECT_EQ(r.said(1),
            "\n"
            "Pageone Quillpost Magazine Vol.3 No.12\n"
            "<E>ditor's Corner\n"
            "<A> From the Editor's Desk\n"
            "<B> The Long Night of the Nodes\n"
            "<R>eturn to PageOne\n"
            "Keys: E A B R\n");
  EXPECT_EQ(r.said(2), kPageOne);  // back on Page One: said again in full
}

struct MenuCase {
  const char* key;
  const char* keys_line;  // the section's own letter first: it stays lit on its menu
};

class PlainMenu : public testing::TestWithParam<MenuCase> {};

TEST_P(PlainMenu, ListsItsEntriesAndNoneOfTheGreyedPageOne) {
  const MenuCase& c = GetParam();
  auto r = from_page_one({c.key, "i"});
  std::string said = r.said(1);
  EXPECT_TRUE(said.ends_with("\n" + std::string(c.keys_line) + "\n")) << said;
  const char* page_one_entries[] = {"<A>nnouncements", "<N>ewsStand News", "<B>BS NewsStand Ads",
                                    "<E>ditor's Corner", "<F>illers & Travel", "<H>umor and Fun",
                                    "<R>oundabout!", "<S>ome Reviews", "<V>iews and News",
                                    "<W>riter's Block", "<Q>uit"};
  int shown = 0;
  for (const char* entry : page_one_entries) shown += said.find(entry) != std::string::npos;
  EXPECT_EQ(shown, 1) << "only the section's own Page One entry stays:\n" << said;
  for (const std::string& line : {std::string("<R>eturn"), std::string("Pageone Quillpost")})
    EXPECT_NE(said.find("\n" + line), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, PlainMenu,
    testing::Values(MenuCase{"b", "Keys: B A C D E F G H J R K"}, MenuCase{"e", "Keys: E A B R"},
                    MenuCase{"f", "Keys: F A B C D E R"}, MenuCase{"h", "Keys: H A B C R"},
                    MenuCase{"r", "Keys: R A B C"}, MenuCase{"s", "Keys: S A B R C"},
                    MenuCase{"v", "Keys: V A R B C"}, MenuCase{"w", "Keys: W R A B C"}),
    [](const auto& p) { return std::string(p.param.key); });

TEST(Plain, EntriesSideBySideInASubmenuReadOneALine) {
  auto r = from_page_one({"f", "a", "i"});
  std::string said = r.said(2);
  for (const char* line : {"\n<A> Ice Roads of the North Shore\n", "\n<R>eturn\n",
                           "\n<E> Filler: Handles We Have Known\n"})
    EXPECT_NE(said.find(line), std::string::npos) << line << " in\n" << said;
}

TEST(Plain, EveryPageOfAnArticleReadsAsItsLinesThenThePrompt) {
  const issue::Article& a = *issue::find_item(issue::editors_corner, 'A')->article;
  std::vector<std::string> keys = {"e", "a"};
  for (int p = 1; p < a.count; ++p) keys.push_back("d");
  keys.push_back("i");
  auto r = from_page_one(keys);
  ASSERT_GE(r.waits(), static_cast<size_t>(a.count) + 2);
  for (int p = 0; p < a.count; ++p) {
    std::string said = r.said(static_cast<size_t>(p) + 2);
    // The page's lines in order, each on a line of its own; the rule under the title is art.
    size_t at = 0;
    for (const std::string& line : page_lines(a.pages[p])) {
      if (line.empty() || line.find_first_not_of('=') == std::string::npos) continue;
      size_t found = said.find("\n" + line + "\n", at);
      ASSERT_NE(found, std::string::npos) << "page " << p << ": " << line;
      at = found + line.size() + 1;
    }
    EXPECT_TRUE(said.ends_with("\n\n" + kPromptLine)) << "page " << p;
    EXPECT_EQ(said.find("Keys:"), std::string::npos) << "the prompt lists the keys already";
    EXPECT_EQ(said.find("\n\n\n"), std::string::npos) << "blank runs are one empty line";
  }
}

TEST(Plain, TheHelpWindowReadsAsItsTextAndClosingItRepeatsTheKeys) {
  auto r = from_page_one({"e", "a", kF1, "x", kF1, "x", "i"});
  std::string help = r.said(3);
  EXPECT_TRUE(help.starts_with("\nQuillpost Help!\nWhile reading an article;\n"
                               "PgUp, [U] = Page Up\nPgDn, [D] = Page Down\n"))
      << help;
  EXPECT_TRUE(help.ends_with("\nESC, [Q] = Quit\n[I] = Instant Quit\n")) << help;
  EXPECT_EQ(help.find("The lake"), std::string::npos) << "the page beside the window is not read";
  EXPECT_EQ(r.said(4), "\nKeys: D U B L ESC\n");
  EXPECT_EQ(r.said(5), help);
  EXPECT_EQ(r.said(6), "\nKeys: D U B L ESC\n");

  auto p = from_page_one({kF1, "x", "i"});
  EXPECT_TRUE(p.said(1).starts_with("\nWelcome To Quillpost Magazine\n")) << p.said(1);
  EXPECT_NE(p.said(1).find("\n[I] for INSTANT QUIT\n"), std::string::npos);
  EXPECT_EQ(p.said(2), "\nKeys: A N B E F H R S V W Q\n");
}

TEST(Plain, TheSaveDialogEchoesTheNameAsTyped) {
  harness::ScratchDir dir;
  auto r = from_page_one({"e", "a", kF2, "l", "e", "tx", "\b", "ter.txt", "\r", "i"});
  EXPECT_EQ(r.said(3), "\nSave this article as :\n( ESC to abort )\n");
  std::string typed;
  for (size_t i = 4; i <= 8; ++i) typed += r.said(i);
  EXPECT_EQ(typed, "letx\b \bter.txt");
  // Saved, and back on the first page, the echo line ended first.
  EXPECT_TRUE(r.said(9).starts_with("\n\n                            From the Editor's Desk\n"))
      << r.said(9);
  bool exists = false;
  harness::read_file(dir.path() + "/letter.txt", &exists);
  EXPECT_TRUE(exists);
}

TEST(Plain, AFailedSaveAndTheBulletinNoticeReadAsTheirText) {
  harness::ScratchDir dir;
  auto r = from_page_one({"e", "a", kF2, "no/such/dir/x", "\r", "x", "i"});
  EXPECT_EQ(r.said(5), "\n\nSorry, Quillpost Magazine\ncannot open no/such/dir/x\n");
  auto b = from_page_one({"n", kF2, "x", "i"});
  EXPECT_EQ(b.said(2),
            "\nSorry.\nAnnouncement and\nNewsStand Information cannot\nbe saved to a file.\n"
            "Hit any key to continue. . .\n");
}

TEST(Plain, LeavingAPageTheSearchOpenedReadsTheScreenUnderTheSearchAgainInFull) {
  // From a menu: the hit's page, then the menu again, all of it and its keys.
  auto m = from_page_one({"e", harness::kF3, "lighthouse", "\r", "a", kEsc, "i"});
  EXPECT_EQ(m.said(6), m.said(1));
  // From a page: that page again, its prompt included.
  auto p = from_page_one({"e", "a", harness::kF3, "lighthouse", "\r", "a", kEsc, "i"});
  EXPECT_EQ(p.said(7), p.said(2));
  // Closed with ESC, the window only gives the screen back: its keys again, as after the help.
  auto e = from_page_one({"e", harness::kF3, "x", kEsc, "i"});
  EXPECT_EQ(e.said(4), "\n\nKeys: E A B R\n");  // the echo line ended first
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
  EXPECT_NE(r.plain.find("Volume 3, Number 12  .  December 1993\r\n"), std::string::npos);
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
