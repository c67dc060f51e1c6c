// The pop-up guard: what a pop-up covers comes back when it goes, and stays covered when the
// program ends from inside it.
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "console/backend.h"
#include "console/console.h"
#include "console/pop_up.h"
#include "console/terminal.h"

namespace {

// A byte stream into a string, a screen with text and colours, and a text window with its own pen
// and the cursor inside it.
class PopUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::install(console::make_stream_output([this](std::string_view b) { sent += b; }),
                     nullptr);
    console::show_text("\x1B[2J\x1B[1;33;44m");
    for (int row = 0; row < 24; ++row)
      console::show_text(std::string(80, static_cast<char>('a' + row)));
    console::set_window(5, 5, 40, 10);
    console::set_text_color(14);
    console::set_text_background(2);
    console::window_goto(3, 2);
    before = console::save_screen();
  }
  void TearDown() override { console::uninstall(); }

  // A notice over row 12, columns 10 to 30, in its own window and colours.
  static void draw_notice() {
    console::set_window(10, 12, 30, 12);
    console::set_text_color(15);
    console::set_text_background(4);
    console::clear_window();
    console::window_write(" Hit any key");
  }

  // The screen is as it was before the pop-up: cells, window, both pens and the cursor.
  void expect_as_before() const {
    const console::ScreenModel& now = console::screen();
    EXPECT_EQ(now.cells(), before.cells());
    EXPECT_EQ(now.window(), before.window());
    EXPECT_EQ(now.window_attr(), before.window_attr());
    EXPECT_EQ(now.stream_attr(), before.stream_attr());
    EXPECT_EQ(now.cursor_row(), before.cursor_row());
    EXPECT_EQ(now.cursor_col(), before.cursor_col());
  }

  std::string sent;
  console::ScreenModel before;
};

TEST_F(PopUpTest, PutsBackCellsWindowPenAndCursor) {
  console::PopUp notice(console::Rect{10, 12, 30, 12});
  draw_notice();
  ASSERT_NE(console::screen().cells(), before.cells());
  notice.put_back();
  expect_as_before();
}

TEST_F(PopUpTest, TheEndOfItsScopePutsBackOnce) {
  {
    console::PopUp notice(console::Rect{10, 12, 30, 12});
    draw_notice();
  }
  EXPECT_EQ(console::screen().cells(), before.cells());
  {
    console::PopUp notice(console::Rect{10, 12, 30, 12});
    draw_notice();
    notice.put_back();
    draw_notice();  // drawn after it went: not the pop-up's to put back
  }
  EXPECT_NE(console::screen().cells(), before.cells());
}

TEST_F(PopUpTest, ThePopUpStaysWhenTheProgramEndsFromInsideIt) {
  try {
    console::PopUp notice(console::Rect{10, 12, 30, 12});
    draw_notice();
    console::program_exit(0);
  } catch (const console::ProgramExit&) {
  }
  EXPECT_NE(console::screen().cells(), before.cells());
}

TEST_F(PopUpTest, TheWholeScreenComesBackWithTheStreamsPen) {
  console::PopUp cover{console::PopUp::WholeScreen{}};
  console::show_text("\x1B[0m\x1B[2J\x1B[5;5Hanother screen\x1B[31m");
  console::set_window(1, 1, 80, 25);
  cover.put_back();
  expect_as_before();
}

}  // namespace
