// Paced output: the stream shown as a modem of a given speed would deliver it.
#include <gtest/gtest.h>

#include "console/console.h"
#include "harness.h"
#include "issue/content.h"

namespace {

double slept = 0;
void fake_sleep(double seconds) { slept += seconds; }

TEST(Pace, ShowsTheTitleFrameByFrameAtTheModemsSpeed) {
  std::string title = issue::opening_screen_1;
  slept = 0;
  auto r = harness::run_fn(
      [&] {
        console::set_pace(9600, fake_sleep);
        console::show_text(title);
      },
      {});
  // 960 bytes a second at 50 frames a second: 19 bytes a frame.
  size_t bytes = harness::as_sent(title).size();
  EXPECT_EQ(r.frames.size(), (bytes + 18) / 19 - 1);
  size_t last = bytes % 19 == 0 ? 19 : bytes % 19;  // no wait after the last frame
  EXPECT_NEAR(slept, static_cast<double>(bytes - last) * 10.0 / 9600, 1e-6);
  EXPECT_EQ(r.bytes, harness::as_sent(title));  // the same bytes, only slower
  // Frames grow towards the finished picture.
  EXPECT_NE(r.frames.front().cells(), r.frames.back().cells());
  console::ScreenModel whole;
  whole.feed(harness::as_sent(title));
  EXPECT_EQ(r.final_screen.cells(), whole.cells());
}

TEST(Pace, AKeyPressedWhileDrawingShowsTheRestAtOnce) {
  slept = 0;
  uint8_t key = 0;
  auto r = harness::run_fn(
      [&] {
        console::read_key();  // releases "xy": "y" stays typed ahead
        console::set_pace(2400, fake_sleep);
        console::show_text(issue::page_one);
        key = console::read_key();
      },
      {"xy"});
  EXPECT_EQ(key, 'y');        // the key is still there for the program
  EXPECT_EQ(slept, 0.0);      // and the screen came at once
  EXPECT_EQ(r.frames.size(), 1u);
}

TEST(Pace, OffByDefault) {
  slept = 0;
  auto r = harness::run_fn([&] { console::show_text(issue::opening_screen_1); }, {});
  EXPECT_TRUE(r.frames.empty());
  EXPECT_EQ(slept, 0.0);
}

}  // namespace
