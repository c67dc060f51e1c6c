// The caller's limits as the key wait sees them, without a caller: when they are due next, the
// notice each puts over the middle row, and what a key does to it. (The limits running out on a
// real session: limits_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/console.h"
#include "console/terminal.h"
#include "remote/limits.h"

namespace {

constexpr int kMinute = 60'000;  // ms

// When the limits are due next, just after they were made: `due_ms` within `slack_ms` below it
// (the time the test itself took), or -1 for never.
struct DueCase {
  const char* name;
  double idle_seconds, time_left_seconds;
  bool idle_notice_up;  // the idle notice was put up at once
  int due_ms;
};

class LimitsDue : public testing::TestWithParam<DueCase> {};

TEST_P(LimitsDue, TheWaitEndsAtTheNearestLimit) {
  const DueCase& c = GetParam();
  console::install(console::make_stream_output([](std::string_view) {}), nullptr);
  {
    remote::Limits limits(c.idle_seconds, c.time_left_seconds);
    if (c.idle_notice_up) limits.show_idle_notice();
    const int due = limits.due_ms();
    if (c.due_ms < 0) {
      EXPECT_EQ(due, -1);
    } else {
      constexpr int kSlackMs = 5000;  // a loaded machine between the two lines above
      EXPECT_LE(due, c.due_ms);
      EXPECT_GE(due, c.due_ms - kSlackMs);
    }
  }
  console::uninstall();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LimitsDue,
    testing::Values(DueCase{"none", 0, -1, false, -1},
                    DueCase{"idle", 600, -1, false, 10 * kMinute},
                    // Once asked, the caller has as long again before the end.
                    DueCase{"idle_asked", 600, -1, true, 20 * kMinute},
                    // The time line comes a minute before the end.
                    DueCase{"time_left", 0, 3600, false, 59 * kMinute},
                    DueCase{"idle_before_time", 600, 3600, false, 10 * kMinute},
                    DueCase{"time_before_idle", 3600, 600, false, 9 * kMinute},
                    // Under a minute left: the line is due at once.
                    DueCase{"under_a_minute_left", 0, 30, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A screen with text and colours on every row, the limits' notices drawn over it.
class LimitsNotice : public testing::Test {
 protected:
  void SetUp() override {
    console::install(console::make_stream_output([](std::string_view) {}), nullptr);
    console::show_text("\x1B[2J\x1B[1;33;44m");
    for (int row = 0; row < 24; ++row)
      console::show_text(std::string(80, static_cast<char>('a' + row)));
    before = console::save_screen();
  }
  void TearDown() override { console::uninstall(); }

  // The middle row (13) shows `text` in white on red, and every other row is as it was.
  void expect_notice(const char* text) const {
    const console::ScreenModel& now = console::screen();
    std::string row;
    for (int col = 1; col <= console::kCols; ++col)
      row += static_cast<char>(now.cell(13, col).ch);
    EXPECT_NE(row.find(std::string(" ") + text + " "), std::string::npos) << row;
    const int left = static_cast<int>(row.find(text));
    EXPECT_EQ(now.cell(13, left + 1).attr, 0x4F);
    for (int r = 1; r <= console::kRows; ++r) {
      if (r == 13) continue;
      for (int col = 1; col <= console::kCols; ++col)
        EXPECT_EQ(now.cell(r, col), before.cell(r, col)) << r << "," << col;
    }
  }
  void expect_as_before() const {
    EXPECT_EQ(console::screen().cells(), before.cells());
    EXPECT_EQ(console::screen().cursor_row(), before.cursor_row());
    EXPECT_EQ(console::screen().cursor_col(), before.cursor_col());
  }

  console::ScreenModel before;
};

TEST_F(LimitsNotice, TheIdleNoticeGoesWithTheKeyAndTheKeyIsTaken) {
  remote::Limits limits(600, -1);
  limits.show_idle_notice();
  expect_notice(remote::kIdleNotice);
  EXPECT_FALSE(limits.key());  // "Hit any key" only brings the caller back
  expect_as_before();
  EXPECT_EQ(limits.ended(), remote::Limits::Ended::no);
}

TEST_F(LimitsNotice, TheTimeLineIsNewsAndTheKeyActs) {
  remote::Limits limits(0, 30);
  limits.act();
  expect_notice(remote::kTimeNotice);
  EXPECT_TRUE(limits.key());
  expect_as_before();
  // Told once: the next thing due is the end itself, not the line again.
  EXPECT_GT(limits.due_ms(), 0);
  EXPECT_EQ(limits.ended(), remote::Limits::Ended::no);
}

TEST_F(LimitsNotice, ANoticeStillUpAtTheEndStaysWhereTheCallerSawIt) {
  {
    remote::Limits limits(600, -1);
    limits.show_idle_notice();
  }
  expect_notice(remote::kIdleNotice);
}

}  // namespace
