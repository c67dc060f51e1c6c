// The telnet layer with the whole magazine behind it, on a socket pair: a terminal's negotiation,
// commands inside a key's bytes, and the byte stream's bytes exactly once the protocol is out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caller.h"
#include "issue/content.h"
#include "remote/telnet.h"

namespace {

using caller::iac;
using namespace caller::telnet_codes;

const std::string kGreeting = caller::greeting_bytes();

struct NegotiationCase {
  const char* name;
  std::string bytes;  // what the caller sends on Page One before opening a menu
  std::string reply;  // what the program must answer
};

class TelnetOpening : public testing::TestWithParam<NegotiationCase> {};

TEST_P(TelnetOpening, ATerminalsNegotiationNeverEndsTheMagazine) {
  const NegotiationCase& c = GetParam();
  // A client that leaves TTYPE unanswered (the magazine starts after its short wait), so the
  // case's own bytes are the only answers.
  caller::Caller call({"--telnet", "/0"}, true, 0, {caller::Ttype::Answer::silent, ""});
  ASSERT_TRUE(call.wait_for("ditor"));
  // The greeting came first.
  ASSERT_GE(call.peer.commands.size(), 6u);
  EXPECT_EQ(call.wire.substr(0, kGreeting.size()), kGreeting);
  call.send(c.bytes);
  call.send("e");  // Editor's Corner
  ASSERT_TRUE(call.wait_for("eturn to PageOne")) << call.screen().dump_text();
  std::string answers;
  for (size_t i = 6; i < call.peer.commands.size(); ++i) answers += call.peer.commands[i];
  EXPECT_EQ(answers, c.reply);
  call.send("i");
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TelnetOpening,
    testing::Values(
        NegotiationCase{"do_sga", iac({IAC, DO, SGA}), ""},
        NegotiationCase{"typical_terminal",
                        iac({IAC, DO, SGA, IAC, DO, ECHO, IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80,
                             0, 25, IAC, SE, IAC, WILL, TTYPE, IAC, SB, TTYPE, IS, 'A', 'N',
                             'S', 'I', IAC, SE}),
                        iac({IAC, SB, TTYPE, SEND, IAC, SE})},
        NegotiationCase{"binary", iac({IAC, WILL, BINARY, IAC, DO, BINARY}), ""},
        NegotiationCase{"binary_refused", iac({IAC, WONT, BINARY, IAC, DONT, BINARY}), ""},
        NegotiationCase{"commands_only", iac({IAC, NOP, IAC, AYT, IAC, 243, IAC, 244}), ""},
        NegotiationCase{"refused_offers", iac({IAC, DONT, ECHO, IAC, DONT, SGA}), ""}),
    [](const auto& p) { return std::string(p.param.name); });

struct KeyCase {
  const char* name;
  std::string key;  // F1 as the caller's terminal sends it, commands in the middle
};

class TelnetExtendedKey : public testing::TestWithParam<KeyCase> {};

TEST_P(TelnetExtendedKey, ACommandInsideAKeysBytesLeavesTheKeyWhole) {
  caller::Caller call({"--telnet"});
  ASSERT_TRUE(call.to_page_one());
  call.send(GetParam().key);
  // F1 on Page One opens the help window.
  ASSERT_TRUE(call.wait_for("Welcome To Quillpost Magazine")) << call.screen().dump_text();
  call.send("\x1B");
  ASSERT_TRUE(call.wait_for_screen(issue::page_one));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TelnetExtendedKey,
    testing::Values(KeyCase{"plain", "\x1BOP"},
                    KeyCase{"nop_after_esc", "\x1B" + iac({IAC, NOP}) + "OP"},
                    KeyCase{"do_sga_before_final", "\x1BO" + iac({IAC, DO, SGA}) + "P"},
                    KeyCase{"window_size_inside",
                            "\x1B[1" + iac({IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE}) + "1~"},
                    KeyCase{"doorway_zero_then_scan", std::string("\0", 1) + iac({IAC, NOP}) +
                                                          std::string(1, 59)}),
    [](const auto& p) { return std::string(p.param.name); });

// A line of text that stands on the given page (the first long one), so the wait does not depend
// on where the writing breaks its pages.
std::string line_on(issue::Screen page) {
  std::string text = support::screen_of(page).dump_text();
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string row = text.substr(start, end - start);
    row.erase(row.find_last_not_of(' ') + 1);
    if (row.size() > 40 && row.find_first_not_of("=-") != std::string::npos) return row;
  }
  return {};
}

TEST(TelnetScreens, TheCallerGetsTheByteStreamsBytesExactly) {
  // The same keys once over telnet and once as a bare byte stream: the same bytes, once the
  // protocol is taken out.
  const issue::Article& desk = *issue::editors_corner.items[0].article;
  std::vector<std::string> keys = {"e", "a", "d", "d", "\x1BOP"};
  std::vector<std::string> waits = {"eturn to PageOne", "by Della Harmon, Editor",
                                    line_on(desk.pages[1]), line_on(desk.pages[2]),
                                    "Quillpost Help!"};
  auto session = [&](bool telnet) {
    caller::Caller call(telnet ? std::vector<std::string>{"--telnet"} : std::vector<std::string>{},
                        telnet);
    EXPECT_TRUE(call.to_page_one());
    for (size_t i = 0; i < keys.size(); ++i) {
      call.send(keys[i]);
      EXPECT_TRUE(call.wait_for(waits[i])) << i << "\n" << call.screen().dump_text();
    }
    call.send("\x1B");  // the help window
    EXPECT_TRUE(call.wait_gone("Quillpost Help!"));
    call.send("\x1B");  // the article
    EXPECT_TRUE(call.wait_for("eturn to PageOne"));
    call.send("i");
    call.result();
    return call.peer.data;
  };
  std::string over_telnet = session(true);
  std::string plain = session(false);
  EXPECT_GT(plain.size(), 4000u);
  EXPECT_EQ(over_telnet.size(), plain.size());
  EXPECT_TRUE(over_telnet == plain);
}

}  // namespace
