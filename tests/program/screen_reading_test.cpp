// How the magazine's screens read for a listener: its key markers, the entries it greys out and
// its rules, handed to plain lines, and the printed forms it has said otherwise.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/plain.h"
#include "console/screen_model.h"
#include "shell/screen_reading.h"

namespace {

using Lines = std::vector<std::string>;

// The screen after a clear and `utf8` (ANSI sequences in it, if any), as the magazine writes it.
console::ScreenModel screen(std::string_view utf8) {
  std::string bytes = "\x1B[2J";
  while (!utf8.empty()) {
    auto c = console::utf8_decode(utf8);
    if (!c) std::abort();
    utf8.remove_prefix(c->length);
    if (c->cp == '\n') bytes += '\r';
    bytes += static_cast<char>(*console::unicode_to_cp437(c->cp));
  }
  console::ScreenModel m;
  m.feed(bytes);
  return m;
}

// Dark grey (an entry of a menu below the one in use), and back to light grey.
#define DIM "\x1B[1;30m"
#define NORMAL "\x1B[0;37m"

struct ScreenCase {
  const char* name;
  const char* frame;
  Lines lines;
};

const ScreenCase kScreens[] = {
    {"a_menu_in_a_frame",
     "┌────────────────────┐\n│<A>nnouncements     │\n├────────────────────┤\n│<Q>uit              │\n"
     "└────────────────────┘\n",
     {"<A>nnouncements", "<Q>uit"}},
    {"a_greyed_entry_is_left_out_dark_grey_text_stays",
     "│" DIM "<F>illers " NORMAL "<A> From the Desk\n│" DIM "<N>ewsStand News    " NORMAL "│\n"
     "│<R>eturn\n" DIM "dark grey text that is no menu entry stays\n",
     {"<A> From the Desk", "<R>eturn", "dark grey text that is no menu entry stays"}},
    {"a_rule_alone_on_its_row_is_art_leaders_in_text_stay",
     "Title\n==============================\n  · · · · · · · ·  ║\nEditor .......... Della Harmon\n"
     "Wait..... what?\n--- Section ---\n-----\n----\n",
     {"Title", "Editor .......... Della Harmon", "Wait..... what?", "--- Section ---", "----"}},
    {"entries_side_by_side_in_boxes_read_one_a_line",
     "│<R>eturn      │  <K> Harrow Falls\n│<D> Letters fro <B> A Weekend\n"
     "  Press <Q> to quit, <I> at once\n",
     {"<R>eturn", "<K> Harrow Falls", "<D> Letters fro", "<B> A Weekend",
      "Press <Q> to quit, <I> at once"}},
};

class MagazineScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(MagazineScreen, ReadsAsItsLines) {
  const ScreenCase& c = GetParam();
  EXPECT_EQ(console::plain::screen_lines(screen(c.frame).cells(), false, shell::screen_reading()), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Frames, MagazineScreen, testing::ValuesIn(kScreens),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MagazineReading, TheKeysOfItsMarkersInScreenOrder) {
  const console::Reading r = shell::screen_reading();
  EXPECT_EQ(console::plain::keys_line({"<A>nnouncements", "<B>BS and <A>gain", "<ESC>Quit", "<Q>uit"}, r),
            "Keys: A, B, ESC, Q.");
  EXPECT_EQ(console::plain::keys_line({"no <markers> here, <g> nor <>", "a < b > c", "<ABCD>"}, r), "");
  EXPECT_EQ(console::plain::markers("   <D>Pgdown  <U>PgUp  <ESC>Quit", r), (Lines{"D", "U", "ESC"}));
}

TEST(MagazineReading, PrintedFormsAreSaidAsASpeechEngineShouldSayThem) {
  struct Case {
    const char* printed;
    const char* said;
  };
  for (Case c : {
           // A marker that starts a line: its key, a colon, then the word it starts or what follows.
           Case{"<A>nnouncements", "A: Announcements"},
           Case{"<A> Fillers & Travel  Letters from Lisbon", "A: Fillers & Travel  Letters from Lisbon"},
           Case{"  <R>eturn to PageOne", "  R: Return to PageOne"},
           Case{"<D>Pgdown  <U>PgUp", "D: Pgdown  U: PgUp"},
           // A range of keys as letters; ESC as the word; a marker inside a line as its key.
           Case{"<A>-<F> read that page  ESC: close", "A-to-F: read that page  Escape: close"},
           Case{"Press <Q> to quit", "Press Q to quit"},
           Case{"( ESC to abort )", "( Escape to abort )"},
           Case{"ESCAPE and DESC stay", "ESCAPE and DESC stay"},
           // The number in words, wherever it is printed.
           Case{"Quillpost Magazine -- Vol.3 No.12 -- December 1993",
                "Quillpost Magazine -- Volume 3, Number 12 -- December 1993"},
           Case{"Vol.3 and No.12 apart", "Vol.3 and No.12 apart"},
           // A heading between dashes as the heading alone.
           Case{"--- The Year on the Boards ---", "The Year on the Boards"},
           Case{"== Notes ==", "Notes"},
           Case{"==", "=="},
           Case{"-- not a heading", "-- not a heading"},
           Case{"", ""},
       })
    EXPECT_EQ(shell::spoken(c.printed), c.said) << c.printed;
}

}  // namespace
