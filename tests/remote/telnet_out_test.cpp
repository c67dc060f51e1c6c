// The telnet codec's way out and what it tells of the caller's side: byte 255 doubled, a CR
// outside BINARY followed by NUL or LF, the window a NAWS size draws in (a zero dimension is
// unknown), and BINARY both ways, which a file transfer needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal.h"
#include "remote/telnet.h"
#include "telnet_bytes.h"

namespace {

using caller::iac;
using namespace caller::telnet_codes;

TEST(TelnetCodec, InBinaryByte255GoesOutDoubledAndNothingElseChanges) {
  remote::Telnet t;
  t.greeting();
  std::string data, reply;
  t.receive(iac({IAC, DO, BINARY}), data, reply);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string wire;
  t.send(all, wire);
  EXPECT_EQ(wire, all + "\xff");
}

// Outside BINARY (the caller's client never agreed to it) a CR is followed by LF or NUL on the
// wire, as RFC 854 has it, whichever piece of the output it ends; 255 is still doubled.
struct CrCase {
  const char* name;
  std::vector<std::string> sends;
  std::string wire;
};

class TelnetCarriageReturn : public testing::TestWithParam<CrCase> {};

TEST_P(TelnetCarriageReturn, ACrOutsideBinaryIsFollowedByNulOrLf) {
  remote::Telnet t;
  t.greeting();
  std::string wire;
  for (const std::string& piece : GetParam().sends) t.send(piece, wire);
  EXPECT_EQ(wire, GetParam().wire);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TelnetCarriageReturn,
    testing::Values(CrCase{"line_end", {"a\r\nb"}, "a\r\nb"},
                    CrCase{"bare_cr", {"ab\rc"}, std::string("ab\r\0c", 5)},
                    CrCase{"cr_ends_the_piece", {"a\r", "\nb"}, std::string("a\r\0\nb", 5)},
                    CrCase{"cr_cr_lf", {"\r\r\n"}, std::string("\r\0\r\n", 4)},
                    CrCase{"cr_before_255", {"\r\xff"}, std::string("\r\0\xff\xff", 4)},
                    CrCase{"host_renderer_row_start", {"\x1B[5;1H\r\x1B[3C"},
                           std::string("\x1B[5;1H\r\0\x1B[3C", 12)}),
    [](const auto& p) { return std::string(p.param.name); });

// NAWS as told; a dimension told as 0 ("unknown", as some clients send) is drawn as 80 or 24,
// the other one kept.
struct WindowCase {
  const char* name;
  int cols, rows;  // as NAWS tells them
  console::TerminalSize window;
};

class TelnetWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(TelnetWindow, AZeroDimensionIsUnknownForThatDimensionAlone) {
  const WindowCase& c = GetParam();
  remote::Telnet t;
  t.greeting();
  std::string data, reply;
  t.receive(iac({IAC, WILL, NAWS, IAC, SB, NAWS, c.cols >> 8, c.cols & 255, c.rows >> 8,
                 c.rows & 255, IAC, SE}),
            data, reply);
  EXPECT_EQ(t.cols(), c.cols);
  EXPECT_EQ(t.rows(), c.rows);
  EXPECT_EQ(t.window(), c.window);
}

INSTANTIATE_TEST_SUITE_P(Table, TelnetWindow,
                         testing::Values(WindowCase{"told", 132, 43, {132, 43}},
                                         WindowCase{"height_unknown", 80, 0, {80, 24}},
                                         WindowCase{"width_unknown", 0, 30, {80, 30}},
                                         WindowCase{"both_unknown", 0, 0, {80, 24}},
                                         WindowCase{"wide_height_unknown", 200, 0, {200, 24}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TelnetCodec, TheWindowBeforeNawsIsTheSmallestTheMagazineFits) {
  remote::Telnet t;
  t.greeting();
  EXPECT_EQ(t.window(), (console::TerminalSize{80, 24}));
}

TEST(TelnetCodec, BinaryIsOnlyBothWays) {
  struct {
    std::string reads;
    bool binary;
  } cases[] = {{"", false},
               {iac({IAC, DO, BINARY}), false},
               {iac({IAC, WILL, BINARY}), false},
               {iac({IAC, DO, BINARY, IAC, WILL, BINARY}), true},
               {iac({IAC, DO, BINARY, IAC, WILL, BINARY, IAC, WONT, BINARY}), false}};
  for (const auto& c : cases) {
    remote::Telnet t;
    t.greeting();
    std::string data, reply;
    t.receive(c.reads, data, reply);
    EXPECT_EQ(t.binary(), c.binary) << testing::PrintToString(c.reads);
  }
}

}  // namespace
