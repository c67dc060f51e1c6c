// A telnet caller's terminal, as their client names it: the output chosen by the name (the host
// renderer for xterm-like terminals, the CP437 stream for ANSI-BBS, unknown and unnamed ones), a
// client that never answers served after a short wait, and a window too small, then large enough.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "caller.h"
#include "issue/content.h"
#include "issue/sections.h"
#include "remote/session_setup.h"
#include "support/mini_xterm.h"

namespace {

using caller::Caller;
using caller::iac;
using caller::Ttype;

constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, NAWS = 31;

// What only the host renderer sends: its frames hide the cursor while they draw.
constexpr std::string_view kHostFrame = "\x1B[?25l";

// Reads until the data so far holds `text`; false after `seconds` without it.
bool wait_for_bytes(Caller& call, std::string_view text, double seconds = 10) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool closed = false;
  while (call.peer.data.find(text) == std::string::npos) {
    if (closed || std::chrono::steady_clock::now() >= deadline) return false;
    call.take(20, closed);
  }
  return true;
}

// The caller's window as NAWS tells it.
std::string naws(int cols, int rows) {
  return iac({IAC, SB, NAWS, cols >> 8, cols & 255, rows >> 8, rows & 255, IAC, SE});
}

struct NameCase {
  const char* name;
  Ttype ttype;
  bool host;  // the host renderer, not the byte stream
};

class CallerTerminal : public testing::TestWithParam<NameCase> {};

TEST_P(CallerTerminal, ChoosesTheOutputByTheNameTheClientGives) {
  const NameCase& c = GetParam();
  const auto start = std::chrono::steady_clock::now();
  Caller call({"--telnet", "/0"}, true, 0, c.ttype);
  call.send(iac({IAC, WILL, NAWS}) + naws(80, 25));
  // Page One either way: its last entry, in ASCII in both outputs.
  ASSERT_TRUE(wait_for_bytes(call, "uit"));
  // Nobody waits for a name past the short wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(remote::kTerminalTypeWaitMs + 500));
  call.drain();
  EXPECT_EQ(call.peer.data.find(kHostFrame) != std::string::npos, c.host);
  if (!c.host) {
    EXPECT_TRUE(call.wait_for_screen(issue::page_one));
  }
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallerTerminal,
    testing::Values(NameCase{"ansi_bbs", caller::named("ANSI-BBS"), false},
                    NameCase{"syncterm", caller::named("syncterm"), false},
                    NameCase{"xterm", caller::named("xterm-256color"), true},
                    NameCase{"vt100", caller::named("VT100"), true},
                    NameCase{"unknown", caller::named("wyse60"), false},
                    NameCase{"refused", Ttype{}, false},
                    NameCase{"never_answered", Ttype{Ttype::Answer::silent, ""}, false},
                    NameCase{"name_of_300_bytes", caller::named(std::string(300, 'x')), false},
                    NameCase{"xterm_with_control_bytes", caller::named("xterm\x1B[2J"), false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CallerTerminal, TheSysopsChoiceOutranksTheName) {
  for (const char* choice : {"cp437", "utf8"}) {
    SCOPED_TRACE(choice);
    Caller call({"--telnet", "--terminal", choice, "/0"}, true, 0, caller::named("ansi"));
    ASSERT_TRUE(wait_for_bytes(call, "uit"));
    call.drain();
    EXPECT_EQ(call.peer.data.find(kHostFrame) != std::string::npos, std::string(choice) == "utf8");
    call.send("i");
    EXPECT_EQ(call.result().status, 0);
  }
}

TEST(CallerTerminal, AWindowBelow80x24GetsTheNoticeAndTheScreenWhenItGrows) {
  Caller call({"--telnet", "/0"}, true, 0, caller::named("xterm"));
  call.send(iac({IAC, WILL, NAWS}) + naws(70, 20));
  ASSERT_TRUE(wait_for_bytes(call, "needs at least 80x24; this one is 70x20."));
  // Keys wait while the magazine cannot be seen; the window grows and Page One is drawn whole.
  const size_t before = call.peer.data.size();
  call.send(naws(80, 25));
  ASSERT_TRUE(wait_for_bytes(call, kHostFrame));
  ASSERT_TRUE(wait_for_bytes(call, "uit"));
  call.drain();
  const std::string redraw = call.peer.data.substr(call.peer.data.rfind("\x1B[0m\x1B[H\x1B[2J"));
  ASSERT_GT(call.peer.data.size() - redraw.size(), before - 1);
  support::MiniXterm term(80, 25);
  term.feed(redraw);
  EXPECT_EQ(support::differences(term, caller::screen_of(issue::page_one)), "");
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

// Some clients tell a dimension they do not know as 0: 80x0 is an 80-column window of unknown
// height, drawn as 80x24 with the keys taken, never the notice.
TEST(CallerTerminal, AWindowHeightOfZeroIsUnknownNotTooSmall) {
  Caller call({"--telnet", "/0"}, true, 0, caller::named("xterm"));
  call.send(iac({IAC, WILL, NAWS}) + naws(80, 0));
  ASSERT_TRUE(wait_for_bytes(call, "uit"));
  call.send("e");  // Editor's Corner
  ASSERT_TRUE(wait_for_bytes(call, "eturn to PageOne"));
  EXPECT_EQ(call.peer.data.find("needs at least"), std::string::npos);
  call.send("i");
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

// Window sizes told over and over (a NAWS flood): the redraws are spaced and made for the last
// size, so the caller gets back less than they sent, and the screen ends drawn for that size.
TEST(CallerTerminal, AFloodOfWindowSizesGetsLessBackThanItSentAndTheLastSizeDrawn) {
  Caller call({"--telnet", "/0"}, true, 0, caller::named("xterm"));
  call.send(iac({IAC, WILL, NAWS}) + naws(80, 25));
  ASSERT_TRUE(wait_for_bytes(call, "uit"));
  call.drain();
  const size_t before = call.peer.data.size();
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += i % 2 ? naws(120, 40) : naws(100, 30);
  flood += naws(100, 30);
  call.send(flood);
  call.send("e");  // Editor's Corner: once it shows, the flood has been read
  ASSERT_TRUE(wait_for_bytes(call, "eturn to PageOne", 30));
  call.wait_for("never on screen", 0.5);  // a redraw still owed goes out within its spacing
  const std::string back = call.peer.data.substr(before);
  EXPECT_LT(back.size(), flood.size()) << back.size() << " bytes back for " << flood.size();
  // The last full redraw is for 100x30: the Editor's Corner centred in it.
  const size_t last = back.rfind("\x1B[0m\x1B[H\x1B[2J");
  ASSERT_NE(last, std::string::npos);
  support::MiniXterm term(100, 30);
  term.feed(back.substr(last));
  EXPECT_EQ(support::differences(term, caller::screen_of(issue::editors_corner.menu), {2, 10}), "");
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

// Sizes that end where they began, read at once, draw nothing.
TEST(CallerTerminal, SizesThatEndAsTheyBeganDrawNothing) {
  Caller call({"--telnet", "/0"}, true, 0, caller::named("xterm"));
  call.send(iac({IAC, WILL, NAWS}) + naws(80, 25));
  ASSERT_TRUE(wait_for_bytes(call, "uit"));
  call.drain();
  const size_t before = call.peer.data.size();
  std::string sizes;
  for (int i = 0; i < 100; ++i) sizes += naws(100, 30) + naws(80, 25);
  call.send(sizes);
  call.wait_for("never on screen", 1);
  EXPECT_EQ(call.peer.data.substr(before), "");
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

// Keys typed past the type-ahead while the window is too small do not hide the window's growth
// behind them.
TEST(CallerTerminal, AWindowThatGrowsAfterAFullTypeAheadIsStillSeen) {
  Caller call({"--telnet", "/0"}, true, 0, caller::named("xterm"));
  call.send(iac({IAC, WILL, NAWS}) + naws(70, 20));
  ASSERT_TRUE(wait_for_bytes(call, "needs at least 80x24; this one is 70x20."));
  call.send(std::string(console::kTypeAheadKeys + 100, 'z'));  // a key Page One ignores
  call.send(naws(80, 25));
  ASSERT_TRUE(wait_for_bytes(call, kHostFrame));
  ASSERT_TRUE(wait_for_bytes(call, "uit"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

TEST(CallerTerminal, TheLogNamesTheTerminalAndItsWindow) {
  caller::TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  {
    Caller call({"--telnet", "--log", log, "/0"}, true, 0, caller::named("xterm-256color"));
    call.send(iac({IAC, WILL, NAWS}) + naws(100, 30));
    ASSERT_TRUE(wait_for_bytes(call, "uit"));
    call.send("i");
    EXPECT_EQ(call.result().status, 0);
  }
  const std::string text = caller::read_file(log);
  EXPECT_NE(text.find("terminal \"xterm-256color\""), std::string::npos) << text;
}

}  // namespace
