// Start-up, Page One's keys and the closing sequence, run through the scripted console.
#include <gtest/gtest.h>

#include "harness.h"
#include "issue/content.h"

namespace {

using harness::run;
using harness::shows;

// Runs the program from start to exit on scripted key batches and checks the screens, the bytes
// sent and how it ended. Each batch answers one wait for a key and each wait leaves one frame, so
// the frame count tells how often the program stopped to ask. Where nothing extra may be written,
// the tests compare the raw bytes as well, since a needless redraw would leave the frames the
// same.
struct SwitchCase {
  const char* name;
  std::vector<std::string> args;
  bool quick;
};

class QuickSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(QuickSwitch, OnlyTheExactFirstArgumentSkipsTheOpening) {
  const SwitchCase& c = GetParam();
  auto r = run(c.args, {"i"});
  // Without the switch the second opening screen is still waiting when the input runs out, hence
  // two frames; with it the key quits from Page One after one.
  ASSERT_EQ(r.frames.size(), c.quick ? 1u : 2u);  // "i" passes the first opening screen
  EXPECT_TRUE(shows(r.frames[0], c.quick ? issue::page_one : issue::opening_screen_1));
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, QuickSwitch,
    testing::Values(SwitchCase{"none", {}, false}, SwitchCase{"slash_zero", {"/0"}, true},
                    SwitchCase{"then_more", {"/0", "extra"}, true},
                    SwitchCase{"two_zeros", {"/00"}, false},
                    SwitchCase{"letter_o", {"/O"}, false},
                    SwitchCase{"leading_space", {" /0"}, false},
                    SwitchCase{"second_argument", {"x", "/0"}, false},
                    SwitchCase{"unknown_argument", {"hello"}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Opening, ShowsBothScreensThenPageOneDiscardingTypeAhead) {
  // "y" is typed ahead while the second screen is drawn: it must not pass that screen.
  auto r = run({}, {"xy", "z", "i"});
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_TRUE(shows(r.frames[0], issue::opening_screen_1));
  EXPECT_TRUE(shows(r.frames[1], issue::opening_screen_2));
  EXPECT_TRUE(shows(r.frames[2], issue::page_one));
  // x, z and i answer one wait each; had y passed the second screen, z would have gone to Page One
  // instead.
  EXPECT_EQ(r.batches_used, 3);
}

TEST(PageOne, InstantQuitEndsAtOnceWritingNothingMore) {
  for (const char* key : {"i", "I"}) {
    auto r = run({"/0"}, {key});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.reason, console::ExitReason::quit);
    // Exact equality rules out the closing screens and colour resets that q brings.
    EXPECT_EQ(r.bytes, harness::as_sent(issue::page_one) + "\r\n") << key;
  }
}

TEST(PageOne, KeysThatMeanNothingChangeNothing) {
  auto r = run({"/0"}, {harness::kF3, harness::kPgDn, harness::kAltX, harness::kCtrlF1, "z", "1",
                        harness::kEnter, "i"});
  // A single copy of the page shows that none of the seven keys before "i" caused even a redraw.
  EXPECT_EQ(r.bytes, harness::as_sent(issue::page_one) + "\r\n");
  for (const auto& f : r.frames) EXPECT_TRUE(shows(f, issue::page_one));
}

TEST(PageOne, KeysTypedAheadAreDiscardedBeforeEachRead) {
  // "q" arrives typed ahead of the wait after "z": it must not quit.
  auto r = run({"/0"}, {"zq", "i"});
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.bytes, harness::as_sent(issue::page_one) + "\r\n");
}

TEST(PageOne, EndOfInputEndsTheProgramCleanly) {
  auto r = run({"/0"}, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::end_of_input);
}

TEST(PageOne, EveryEntryOpensAndComesBackToPageOne) {
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    // Adding 32 turns a capital ASCII letter into its small one, 'A' (65) into 'a' (97), so this
    // needs entry keys that are capitals.
    for (char key : {e.key, static_cast<char>(e.key + 32)}) {
      auto r = run({"/0"}, {std::string(1, key), harness::kEsc, "i"});
      ASSERT_EQ(r.frames.size(), 3u) << key;
      // An entry without a section has no menu to compare, so for it just the way back is checked.
      if (e.section) {
        EXPECT_TRUE(shows(r.frames[1], e.section->menu)) << key;
      }
      EXPECT_TRUE(shows(r.frames[2], issue::page_one)) << key;
    }
  }
}

const std::string kReset = "\x1B[0;m\r\n";

TEST(Closing, QuitShowsTheClosingScreensAndResetsColoursTwice) {
  auto r = run({}, {"a", "b", "q", "1", "2", "3"});
  ASSERT_EQ(r.frames.size(), 6u);
  EXPECT_TRUE(shows(r.frames[3], issue::closing_screen_1));
  EXPECT_TRUE(shows(r.frames[4], issue::closing_screen_2));
  EXPECT_TRUE(shows(r.frames[5], issue::closing_screen_3));
  EXPECT_EQ(r.status, 0);
  std::string tail = harness::as_sent(issue::closing_screen_3) + "\r\n" + kReset + kReset;
  // With a shorter output the unsigned subtraction below would wrap round, so the test stops here
  // first.
  ASSERT_GE(r.bytes.size(), tail.size());
  EXPECT_EQ(r.bytes.substr(r.bytes.size() - tail.size()), tail);
}

TEST(Closing, QuickModeShowsOnlyTheLastScreen) {
  auto r = run({"/0"}, {"Q", "x"});
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_TRUE(shows(r.frames[1], issue::closing_screen_3));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.batches_used, 2);
}

TEST(Closing, KeysTypedAheadAreTakenOnePerScreen) {
  auto r = run({}, {"a", "b", "q", "xyz"});
  // x, y and z pass one closing screen each: typed-ahead keys are kept here, unlike on the opening
  // screens and Page One.
  EXPECT_EQ(r.frames.size(), 4u);  // no further wait after the first closing screen
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

TEST(Closing, AFunctionKeyCountsAsTwoKeystrokes) {
  auto r = run({}, {"a", "b", "q", harness::kF1, "z"});
  // F1 passes the first two closing screens together, so frame 3 is the first of them and frame 4
  // already the third.
  ASSERT_EQ(r.frames.size(), 5u);
  EXPECT_TRUE(shows(r.frames[4], issue::closing_screen_3));
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

}  // namespace
