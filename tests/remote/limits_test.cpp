// A remote caller's limits with short limits: the idle notice and the end after it, a caller who
// stops reading (the stall rule), a hang-up in the middle of a screen.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "caller.h"
#include "issue/content.h"
#include "remote/limits.h"

namespace {

// 0.6 seconds, in minutes.
const std::string kShortIdle = "0.01";

TEST(Idle, ANoticeOverTheScreenThenTheScreenBackAndTheKeyTaken) {
  caller::Caller call({"--telnet", "--idle", kShortIdle, "/0"});
  ASSERT_TRUE(call.wait_for_screen(issue::page_one));
  ASSERT_TRUE(call.wait_for(remote::kIdleNotice));
  // One line in the middle, nothing else touched.
  console::ScreenModel page = call.screen();
  const console::ScreenModel fresh = caller::screen_of(issue::page_one);
  for (int row = 1; row <= console::kRows; ++row) {
    if (row == 13) continue;
    for (int col = 1; col <= console::kCols; ++col)
      EXPECT_EQ(page.cell(row, col), fresh.cell(row, col)) << row << "," << col;
  }
  EXPECT_EQ(page.cell(13, 40).attr & 0x70, 0x40);
  // "e" only brings the caller back: Page One as it was, not the Editor's Corner.
  call.send("e");
  ASSERT_TRUE(call.wait_for_screen(issue::page_one));
  EXPECT_EQ(call.screen().cursor_row(), fresh.cursor_row());
  EXPECT_EQ(call.screen().cursor_col(), fresh.cursor_col());
  // Asked again, then nobody answers: the session ends like the instant quit.
  ASSERT_TRUE(call.wait_for(remote::kIdleNotice));
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
  EXPECT_EQ(call.peer.data.find("eturn to PageOne"), std::string::npos);
}

TEST(Idle, KeysKeepTheCallerIn) {
  // A key every 0.3 seconds for longer than the idle limit twice over (3 seconds each).
  caller::Caller call({"--telnet", "--idle", "0.05", "/0"});
  ASSERT_TRUE(call.wait_for_screen(issue::page_one));
  for (int i = 0; i < 11; ++i) {
    call.send("e");
    ASSERT_TRUE(call.wait_for("eturn to PageOne"));
    ::usleep(300000);
    call.send("r");
    ASSERT_TRUE(call.wait_for_screen(issue::page_one));
    ::usleep(300000);
  }
  EXPECT_EQ(call.peer.data.find(remote::kIdleNotice), std::string::npos);
  call.send("i");
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

TEST(Stall, ACallerWhoStopsReadingEndsTheSession) {
  // The opening screens do not fit the small buffer: the first write waits on the caller.
  caller::Caller call({"--telnet", "--stall", "0.3"}, true, 4096);
  EXPECT_TRUE(call.end_unread(20));
}

TEST(HangUp, AResetInTheMiddleOfAScreenEndsTheSessionAtOnce) {
  caller::Caller call({"--telnet"}, true, 4096);
  char buf[100];
  ASSERT_GT(::read(call.fd(), buf, sizeof buf), 0);  // the opening screen has begun
  caller::Result r = call.drop();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::end_of_input);
}

TEST(HangUp, EndOfInputOnPageOneEndsTheSession) {
  caller::Caller call({"--telnet", "/0"});
  ASSERT_TRUE(call.wait_for_screen(issue::page_one));
  caller::Result r = call.hang_up();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::end_of_input);
}

}  // namespace

namespace {

// The overall cap (here 3 s, room for a slow start on a loaded machine) ends a telnet call however busy the caller keeps it.
TEST(MaxMinutes, ATelnetCallEndsAtItsCapWhateverTheCallerTypes) {
  caller::Caller call({"--telnet", "--max-minutes", "0.05", "/0"});
  // Page One's words, not its exact screen: a cap under a minute puts the last-minute line over
  // it at once, in the same read when the machine is busy.
  ASSERT_TRUE(call.wait_for("nnouncements"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!call.ended() && std::chrono::steady_clock::now() < deadline) {
    call.send("z");  // a key Page One ignores, every 50 ms
    call.wait_for("never on screen", 0.05);
  }
  EXPECT_TRUE(call.ended()) << "still going after 20 s";
  EXPECT_NE(call.screen().dump_text().find(remote::kTimeGoodbye), std::string::npos)
      << call.screen().dump_text();
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

// A caller who reads a few bytes now and then is never stalled, but is still out at the cap: the
// screen they are slowly taking (at this pace the first one alone lasts about a minute) is given
// up a few seconds after it.
TEST(MaxMinutes, ACallerWhoReadsSlowlyEndsAtTheCapToo) {
  caller::Caller call({"--telnet", "--max-minutes", "0.05", "--stall", "600"}, true, 4096);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() < deadline) {
    char buf[32];
    (void)!::recv(call.fd(), buf, sizeof buf, MSG_DONTWAIT);
    pollfd p{call.fd(), POLLRDHUP, 0};  // the program's end closed, whatever is still unread
    closed = ::poll(&p, 1, 100) > 0 && (p.revents & (POLLRDHUP | POLLHUP));
  }
  EXPECT_TRUE(closed) << "still going after 30 s";
  EXPECT_TRUE(call.end_unread(1));
}

// The goodbye in every output a caller can have: after the last screen, on a line of its own,
// and a line end after it, so whatever the caller's terminal says next ("Connection closed by
// foreign host.") starts a fresh bottom row.
struct GoodbyeCase {
  const char* name;
  std::vector<std::string> args;
  caller::Ttype ttype;
  const char* goodbye;
  const char* before;  // what comes just before the goodbye's line
};

class Goodbye : public testing::TestWithParam<GoodbyeCase> {};

TEST_P(Goodbye, ALineOfItsOwnAtTheBottomBeforeTheClose) {
  const GoodbyeCase& c = GetParam();
  caller::TempDir dir;
  // A DORINFO1.DEF with graphics 0: an ASCII-only terminal.
  const std::string drop = dir.write("DORINFO1.DEF",
                                     "THE INKWELL\r\nWALT\r\nBRENNAN\r\nCOM0\r\n0 BAUD,N,8,1\r\n"
                                     "0\r\nJUNE\r\nOSTROWSKI\r\nHARROW FALLS\r\n0\r\n50\r\n"
                                     "30\r\n-1\r\n");
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(a == "DROP" ? drop : a);
  caller::Caller call(args, true, 0, c.ttype);
  ASSERT_TRUE(call.wait_end(30)) << "still going after 30 s";
  const std::string line = std::string(c.before) + c.goodbye + "\r\n";
  const std::string& data = call.peer.data;
  ASSERT_GE(data.size(), line.size());
  EXPECT_EQ(data.substr(data.size() - line.size()), line)
      << testing::PrintToString(data.substr(data.size() - std::min<size_t>(data.size(), 200)));
  EXPECT_EQ(data.find(c.goodbye), data.size() - line.size() + std::strlen(c.before));
  EXPECT_EQ(call.result().status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Goodbye,
    testing::Values(
        // The byte stream: below row 25, the screen moved up a line for it.
        GoodbyeCase{"cp437_idle", {"--telnet", "--idle", "0.01", "/0"}, {}, remote::kIdleGoodbye,
                    "\x1B[25;1H\r\n"},
        GoodbyeCase{"cp437_time", {"--telnet", "--max-minutes", "0.01", "/0"}, {},
                    remote::kTimeGoodbye, "\x1B[25;1H\r\n"},
        // UTF-8 screens: below the last row the screen fills in the caller's window.
        GoodbyeCase{"utf8_idle", {"--telnet", "--idle", "0.01", "/0"}, caller::named("xterm"),
                    remote::kIdleGoodbye, "\x1B[24;1H\r\n"},
        // Plain lines and ASCII lines (a door's ASCII terminal): one empty line before it.
        GoodbyeCase{"plain_idle", {"--telnet", "--plain", "--idle", "0.01", "/0"}, {},
                    remote::kIdleGoodbye, "\r\n\r\n"},
        GoodbyeCase{"plain_time", {"--telnet", "--plain", "--max-minutes", "0.01", "/0"}, {},
                    remote::kTimeGoodbye, "\r\n\r\n"},
        GoodbyeCase{"ascii_door_idle", {"--door", "DROP", "--idle", "0.01", "/0"}, {},
                    remote::kIdleGoodbye, "\r\n\r\n"},
        GoodbyeCase{"ascii_time", {"--telnet", "--ascii", "--max-minutes", "0.01", "/0"}, {},
                    remote::kTimeGoodbye, "\r\n\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// The byte stream's goodbye as the caller's screen shows it: the last screen two rows up (a line
// end below it, the goodbye, a line end), the goodbye on row 24, the cursor at the start of the
// empty bottom row.
TEST(Goodbye, TheStreamsLastScreenMovesUpForIt) {
  caller::Caller call({"--telnet", "--idle", "0.01", "/0"});
  ASSERT_TRUE(call.wait_end(30));
  const std::string text = call.screen().dump_text();
  const std::string page = caller::screen_of(issue::page_one).dump_text();
  auto row = [](const std::string& t, int n) {
    size_t at = 0;
    for (int i = 1; i < n; ++i) at = t.find('\n', at) + 1;
    return t.substr(at, t.find('\n', at) - at);
  };
  EXPECT_EQ(row(text, 1), row(page, 3));
  EXPECT_EQ(row(text, 24).substr(0, std::strlen(remote::kIdleGoodbye)), remote::kIdleGoodbye);
  EXPECT_EQ(row(text, 23), row(page, 25));
  EXPECT_EQ(row(text, 25), std::string(80, ' '));
  EXPECT_EQ(call.screen().cursor_row(), 25);
  EXPECT_EQ(call.screen().cursor_col(), 1);
}

TEST(Idle, OffForALocalReaderUnlessAskedFor) {
  {
    caller::Caller call({"--idle", kShortIdle, "/0"}, false);  // a byte stream, not remote
    ASSERT_TRUE(call.wait_for(remote::kIdleNotice));
    caller::Result r = call.result();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.reason, console::ExitReason::quit);
  }
  caller::Caller call({"/0"}, false);
  ASSERT_TRUE(call.wait_for_screen(issue::page_one));
  EXPECT_FALSE(call.wait_for(remote::kIdleNotice, 1.5));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

}  // namespace
