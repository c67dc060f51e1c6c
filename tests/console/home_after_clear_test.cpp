// The byte stream's home after a clear: after ESC [ 2 J comes ESC [ H unless the next bytes
// position the cursor; nothing else changes, however the bytes are split.
#include <gtest/gtest.h>

#include <string>

#include "console/home_after_clear.h"
#include "console/screen_model.h"

namespace {

struct HomeCase {
  const char* name;
  std::string in;
  std::string out;  // with the stream settled at its end
};

class HomeAfterClear : public testing::TestWithParam<HomeCase> {};

// All at once, byte by byte, and cut after each byte: the same bytes out.
TEST_P(HomeAfterClear, PutsAHomeWhereTheNextBytesDoNotPlaceTheCursor) {
  const HomeCase& c = GetParam();
  std::string whole;
  console::HomeAfterClear at_once;
  at_once.filter(c.in, whole);
  at_once.settle(whole);
  EXPECT_EQ(whole, c.out);
  std::string bytewise;
  console::HomeAfterClear one_by_one;
  for (char ch : c.in) one_by_one.filter(std::string_view(&ch, 1), bytewise);
  one_by_one.settle(bytewise);
  EXPECT_EQ(bytewise, c.out);
  // The model shows the same screen either way: ANSI.SYS homes on the clear already.
  console::ScreenModel before, after;
  before.feed(c.in);
  after.feed(c.out);
  EXPECT_EQ(before.cells(), after.cells());
  EXPECT_EQ(before.cursor_row(), after.cursor_row());
  EXPECT_EQ(before.cursor_col(), after.cursor_col());
}

INSTANTIATE_TEST_SUITE_P(
    Table, HomeAfterClear,
    testing::Values(
        HomeCase{"text_after_clear", "\x1B[2JPage", "\x1B[2J\x1B[HPage"},
        HomeCase{"colour_after_clear", "\x1B[2J\x1B[1;33mA", "\x1B[2J\x1B[H\x1B[1;33mA"},
        HomeCase{"cursor_position_after_clear", "\x1B[2J\x1B[5;10HA", "\x1B[2J\x1B[5;10HA"},
        HomeCase{"bare_home_after_clear", "\x1B[2J\x1B[HA", "\x1B[2J\x1B[HA"},
        HomeCase{"hvp_after_clear", "\x1B[2J\x1B[3;1fA", "\x1B[2J\x1B[3;1fA"},
        HomeCase{"clear_at_the_end", "A\x1B[2J", "A\x1B[2J\x1B[H"},
        HomeCase{"sequence_cut_at_the_end", "\x1B[2J\x1B[1", "\x1B[2J\x1B[H\x1B[1"},
        HomeCase{"two_clears", "\x1B[2J\x1B[2JB", "\x1B[2J\x1B[H\x1B[2J\x1B[HB"},
        HomeCase{"line_end_after_clear", "\x1B[2J\r\n", "\x1B[2J\x1B[H\r\n"},
        HomeCase{"not_a_full_clear", "\x1B[J\x1B[0J\x1B[22J\x1B[2KA", "\x1B[J\x1B[0J\x1B[22J\x1B[2KA"},
        HomeCase{"other_escape_after_clear", "\x1B[2J\x1B" "7A", "\x1B[2J\x1B[H\x1B" "7A"},
        HomeCase{"no_clear", "\x1B[1;1H\xC9\xCD\xBB\x1B[0m", "\x1B[1;1H\xC9\xCD\xBB\x1B[0m"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
