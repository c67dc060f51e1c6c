// Page One and the section menus as the reader sees them: the drawn screens run through the
// DOS screen model and compared row by row, glyphs and colours.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "console/screen_model.h"
#include "fixture.h"
#include "issue/compiler/catalogue.h"
#include "issue/compiler/menus.h"
#include "issue/compiler/screen_check.h"

namespace {

// The real catalogue of the issue.
content::Catalogue real_catalogue() {
  const char* root = std::getenv("QP_SOURCE_DIR");
  std::string path = std::string(root ? root : ".") + "/issue/content/catalogue.txt";
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  content::Diagnostics diags;
  content::Catalogue cat = content::parse_catalogue("catalogue.txt", text, diags);
  EXPECT_FALSE(text.empty()) << path;
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
  return cat;
}

const content::Catalogue& catalogue() {
  static const content::Catalogue cat = real_catalogue();
  return cat;
}

console::ScreenModel shown(const std::string& bytes) { return content::run_on_model(bytes).model; }

std::string row_text(const console::ScreenModel& m, int row) {
  std::string dump = m.dump_text();
  size_t start = 0;
  for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
  return dump.substr(start, dump.find('\n', start) - start);
}

// The attributes of `length` cells from (row, col), as two hex digits each.
std::string attrs(const console::ScreenModel& m, int row, int col, int length) {
  std::string dump = m.dump_attrs();
  return dump.substr(static_cast<size_t>((row - 1) * 161 + (col - 1) * 2), static_cast<size_t>(length) * 2);
}

// The CP437 bytes of `length` cells from (row, col).
std::string cells(const console::ScreenModel& m, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(m.cell(row, c).ch);
  return out;
}

std::string repeat(const std::string& two_digits, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += two_digits;
  return out;
}

std::string page_one_bytes() {
  content::Diagnostics diags;
  std::string bytes = content::menu_screen(content::draw_page_one(catalogue(), diags), false);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
  return bytes;
}

TEST(PageOne, RowsAsDrawn) {
  console::ScreenModel m = shown(page_one_bytes());
  const char* expected[] = {
      "                                                                                ",
      "┌──────────────────────────────────────────────────────────────────────────────┐",
      "│█████████PageOne███████████████Quillpost Magazine███████████████Vol.3 No.12███│",
      "└──┬────────────────────┬──────────────────────────────────────────────────────┘",
      "   │<A>nnouncements     │                                                       ",
      "   ├────────────────────┤                                                       ",
      "   │<N>ewsStand News    │                                                       ",
      "   │<B>BS NewsStand Ads │                                                       ",
      "   ├────────────────────┤                                                       ",
      "   │<E>ditor's Corner   │                                                       ",
      "   ├────────────────────┤                                                       ",
      "   │<F>illers & Travel  │                                                       ",
      "   │<H>umor and Fun     │                                                       ",
      "   │<R>oundabout!       │                                                       ",
      "   │<S>ome Reviews      │                                                       ",
      "   │<V>iews and News    │                                                       ",
      "   │<W>riter's Block    │                                                       ",
      "   ├────────────────────┤                                                       ",
      "   │<Q>uit              │                                                       ",
      "   └────────────────────┘                                                       ",
  };
  for (int row = 1; row <= 20; ++row) EXPECT_EQ(row_text(m, row), expected[row - 1]) << "row " << row;
  for (int row = 21; row <= 25; ++row) EXPECT_EQ(row_text(m, row), std::string(80, ' ')) << "row " << row;
}

TEST(PageOne, Colours) {
  console::ScreenModel m = shown(page_one_bytes());
  // The frame is blue on black; the band cyan.
  EXPECT_EQ(attrs(m, 2, 1, 80), repeat("01", 80));
  EXPECT_EQ(attrs(m, 3, 1, 1), "01");
  EXPECT_EQ(attrs(m, 3, 2, 9), repeat("33", 9));
  // The tab on red with a red block after it, the name bright yellow on cyan, the volume dark
  // grey on cyan in columns 66 to 76.
  EXPECT_EQ(attrs(m, 3, 11, 7), repeat("4f", 7));
  EXPECT_EQ(attrs(m, 3, 18, 1), "34");
  EXPECT_EQ(attrs(m, 3, 33, 18), repeat("3e", 18));
  EXPECT_EQ(attrs(m, 3, 66, 11), repeat("38", 11));
  EXPECT_EQ(attrs(m, 3, 80, 1), "01");
  // Labels: red brackets, bright green key, bright yellow label (bright cyan for Editor's Corner).
  EXPECT_EQ(attrs(m, 5, 4, 4), "01040a04");
  EXPECT_EQ(attrs(m, 5, 8, 12), repeat("0e", 12));
  EXPECT_EQ(attrs(m, 10, 5, 3), "040a04");
  EXPECT_EQ(attrs(m, 10, 8, 14), repeat("0b", 14));
  EXPECT_EQ(attrs(m, 17, 8, 13), repeat("0e", 13));
  // Quit: bright red letter, bright cyan label.
  EXPECT_EQ(attrs(m, 19, 5, 6), "040c040b0b0b");
}

TEST(PageOne, EndsWithTheCursorOnRow23AndTheColoursReset) {
  std::string bytes = page_one_bytes();
  EXPECT_TRUE(bytes.starts_with("\x1B[2J\x1B[0;37;40m\x1B[2J"));
  EXPECT_TRUE(bytes.ends_with("\x1B[23;1H\x1B[0m"));
  console::ScreenModel m = shown(bytes);
  EXPECT_EQ(m.cursor_row(), 23);
  EXPECT_EQ(m.cursor_col(), 1);
  EXPECT_EQ(m.stream_attr(), 0x07);
}

// A section menu's screen on the model.
console::ScreenModel menu_of(const std::string& id, std::string* bytes_out = nullptr) {
  content::Diagnostics diags;
  const content::Section* s = catalogue().section(id);
  EXPECT_NE(s, nullptr) << id;
  std::string bytes = content::menu_screen(content::draw_section_menu(catalogue(), *s, diags), s->newline);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
  if (bytes_out) *bytes_out = bytes;
  return shown(bytes);
}

TEST(SectionMenus, EditorsCorner) {
  console::ScreenModel m = menu_of("editors_corner");
  EXPECT_EQ(cells(m, 3, 11, 7), "Pageone");
  EXPECT_EQ(attrs(m, 3, 11, 7), repeat("4f", 4) + repeat("48", 3));
  // Every other entry is dark grey, its own is lit.
  EXPECT_EQ(attrs(m, 5, 5, 15), repeat("08", 15));
  EXPECT_EQ(attrs(m, 10, 5, 3), "040a04");
  EXPECT_EQ(cells(m, 10, 4, 22), "\xB3<E>ditor's Corner   \xB3");
  // The item box from column 14, its top border on the row under the entry: a row of lower
  // half blocks, the two items, a row of upper half blocks.
  EXPECT_EQ(cells(m, 11, 4, 47), "\xC3" + std::string(9, '\xC4') + std::string(37, '\xDC'));
  EXPECT_EQ(cells(m, 11, 51, 30), std::string(30, ' '));
  EXPECT_EQ(cells(m, 12, 14, 37), " <A> From the Editor's Desk          ");
  EXPECT_EQ(cells(m, 13, 14, 37), " <B> The Long Night of the Nodes     ");
  EXPECT_EQ(cells(m, 14, 4, 47), "\xB3<R>oundab" + std::string(37, '\xDF'));
  EXPECT_EQ(attrs(m, 12, 14, 5), "1f141a141f");
  // The return row in Quit's colours.
  EXPECT_EQ(cells(m, 19, 4, 22), "\xB3<R>eturn to PageOne \xB3");
  EXPECT_EQ(attrs(m, 19, 5, 4), "040c040b");
}

struct BoxPlace {
  const char* section;
  int top;     // the box's top border row
  int column;  // its first column
  std::vector<std::string> rows;  // the item rows, from the box's second column
};

void PrintTo(const BoxPlace& c, std::ostream* os) { *os << c.section; }

class ItemBoxes : public testing::TestWithParam<BoxPlace> {};

TEST_P(ItemBoxes, SitUnderTheirEntryWithTheShownItems) {
  const BoxPlace& p = GetParam();
  console::ScreenModel m = menu_of(p.section);
  EXPECT_EQ(cells(m, p.top, p.column, 37), std::string(37, '\xDC'));
  for (size_t i = 0; i < p.rows.size(); ++i) {
    int row = p.top + 1 + static_cast<int>(i);
    std::string expected = " " + p.rows[i];
    expected.resize(37, ' ');
    EXPECT_EQ(cells(m, row, p.column, 37), expected) << "row " << row;
    EXPECT_EQ(m.cell(row, p.column).attr >> 4, 1) << "row " << row;
    EXPECT_NE(m.cell(row, p.column - 1).attr >> 4, 1) << "the box begins in its column";
  }
  EXPECT_EQ(cells(m, p.top + 1 + static_cast<int>(p.rows.size()), p.column, 37), std::string(37, '\xDF'));
}

INSTANTIATE_TEST_SUITE_P(
    Menus, ItemBoxes,
    testing::Values(
        BoxPlace{"humor_and_fun", 14, 13,
                 {"<A> The Missing Megabyte", "<B> Top Ten Lists from the Back Room", "<C> Ask Aunt Baud"}},
        BoxPlace{"roundabout", 15, 13, {"<A> Around the Boards", "<B> User Group Roundup", "<C> Reader Mail"}},
        BoxPlace{"some_reviews", 16, 14,
                 {"<A> Review: Skylark 14.4 Modem", "<B> Review: PageSmith 2.1", "<C> Wanted: Your Reviews"}},
        BoxPlace{"writers_block", 18, 14, {"<A> The Last Caller", "<B> Poems from Node Two", "<C> Carrier Lost"}},
        BoxPlace{"fillers_travel", 13, 14,
                 {"<A> ! Under Construction !", "<B> Two Modems and a Station Wagon",
                  "<C> Odds, Ends and Bytes", "<D> Letters from Lisbon", "<E> ! Under Construction !"}}),
    [](const testing::TestParamInfo<BoxPlace>& p) { return std::string(p.param.section); });

TEST(SectionMenus, UnderConstructionBlinks) {
  console::ScreenModel m = menu_of("fillers_travel");
  EXPECT_EQ(m.cell(14, 19).attr, 0x9f);  // row of A, first letter of its title
  EXPECT_EQ(m.cell(18, 19).attr, 0x9f);  // row of E
  EXPECT_EQ(m.cell(15, 19).attr, 0x1f);  // B does not blink
}

TEST(SectionMenus, TheSubmenuLiesOverItsParentsMenu) {
  console::ScreenModel parent = menu_of("fillers_travel");
  console::ScreenModel sub = menu_of("fillers_travel_submenu");
  // The second box hangs under item A (row 14), from column 30.
  EXPECT_EQ(cells(sub, 15, 30, 37), std::string(37, '\xDC'));
  EXPECT_EQ(cells(sub, 16, 30, 37), " <A> Ice Roads of the North Shore    ");
  EXPECT_EQ(cells(sub, 20, 30, 37), " <E> Filler: Handles We Have Known   ");
  EXPECT_EQ(cells(sub, 21, 30, 37), std::string(37, '\xDF'));
  EXPECT_EQ(sub.cell(16, 30).attr >> 4, 3);
  // Above it the parent's menu is untouched.
  for (int row = 1; row <= 14; ++row) EXPECT_EQ(cells(sub, row, 1, 80), cells(parent, row, 1, 80)) << row;
}

struct Ending {
  const char* section;
  bool newline;
};

void PrintTo(const Ending& c, std::ostream* os) { *os << c.section; }

class MenuEndings : public testing::TestWithParam<Ending> {};

TEST_P(MenuEndings, EndOnRow23WithAResetAndTheirLineFeed) {
  std::string bytes;
  menu_of(GetParam().section, &bytes);
  EXPECT_TRUE(bytes.starts_with("\x1B[2J"));
  EXPECT_TRUE(bytes.ends_with(GetParam().newline ? "\x1B[23;1H\x1B[0m\n" : "\x1B[23;1H\x1B[0m"));
  EXPECT_FALSE(bytes.ends_with(GetParam().newline ? "\n\n" : "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuEndings,
    testing::Values(Ending{"views_and_news", true}, Ending{"fillers_travel", true},
                    Ending{"bbs_newsstand_ads", true}, Ending{"humor_and_fun", true},
                    Ending{"editors_corner", false}, Ending{"roundabout", false},
                    Ending{"some_reviews", false}, Ending{"writers_block", false},
                    Ending{"fillers_travel_submenu", false}),
    [](const testing::TestParamInfo<Ending>& p) { return std::string(p.param.section); });

TEST(SectionMenus, HiddenItemsAreNotDrawn) {
  for (const char* id : {"roundabout", "some_reviews"}) {
    console::ScreenModel m = menu_of(id);
    std::string dump = m.dump_text();
    EXPECT_EQ(dump.find("<D>"), std::string::npos) << id;
    EXPECT_EQ(dump.find("Not this month"), std::string::npos) << id;
    EXPECT_EQ(dump.find("no review"), std::string::npos) << id;
  }
}

}  // namespace
