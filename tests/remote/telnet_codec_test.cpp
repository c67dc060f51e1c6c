// The telnet codec on its own: a table of what arrives and what the keys get, the program's
// answers, the terminal type a caller names, and the fuzzer's checks over its corpus.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/read_file.h"
#include "remote/telnet.h"
#include "telnet_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using caller::iac;
using namespace caller::telnet_codes;

struct ReceiveCase {
  const char* name;
  std::vector<std::string> reads;  // what arrives, read by read
  std::string data;                // what the keys get
  std::string reply;               // what the program answers
};

class TelnetReceive : public testing::TestWithParam<ReceiveCase> {};

TEST_P(TelnetReceive, CommandsAreTakenOutAndAnsweredEnterIsOneCr) {
  const ReceiveCase& c = GetParam();
  remote::Telnet t;
  t.greeting();
  std::string data, reply;
  for (const auto& r : c.reads) t.receive(r, data, reply);
  EXPECT_EQ(data, c.data);
  EXPECT_EQ(reply, c.reply);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TelnetReceive,
    testing::Values(
        // The program offered ECHO and SGA and asked for NAWS: the caller's agreement needs no
        // answer, and byte 3 of DO SGA is no Ctrl-C.
        ReceiveCase{"agreements", {iac({IAC, DO, SGA, IAC, DO, ECHO, IAC, WILL, NAWS}) + "x"},
                    "x", ""},
        ReceiveCase{"window_size",
                    {"a" + iac({IAC, SB, NAWS, 0, 132, 0, 43, IAC, SE}) + "b"}, "ab", ""},
        ReceiveCase{"window_size_with_255",
                    {iac({IAC, SB, NAWS, 0, 255, 255, 0, 25, IAC, SE}) + "b"}, "b", ""},
        // The program offered BINARY both ways: the caller's agreement needs no answer.
        ReceiveCase{"binary_both_ways",
                    {iac({IAC, DO, BINARY, IAC, WILL, BINARY})}, "", ""},
        ReceiveCase{"binary_refused_then_asked_for",
                    {iac({IAC, DONT, BINARY, IAC, WONT, BINARY, IAC, DO, BINARY})}, "",
                    iac({IAC, WILL, BINARY})},
        ReceiveCase{"unknown_options_refused",
                    {iac({IAC, DO, NEW_ENVIRON, IAC, WILL, NEW_ENVIRON})},
                    "", iac({IAC, WONT, NEW_ENVIRON, IAC, DONT, NEW_ENVIRON})},
        // Refused each time it is asked for (RFC 1143); a caller's answer to the refusal (or a
        // refusal of what is off) is not answered, so no two programs can loop on it.
        ReceiveCase{"unknown_options_refused_each_time",
                    {iac({IAC, WILL, NEW_ENVIRON, IAC, WILL, NEW_ENVIRON, IAC, DO, 200}),
                     iac({IAC, DO, 200, IAC, WONT, NEW_ENVIRON, IAC, DONT, 200})},
                    "", iac({IAC, DONT, NEW_ENVIRON, IAC, DONT, NEW_ENVIRON, IAC, WONT, 200,
                             IAC, WONT, 200})},
        ReceiveCase{"we_never_send_our_terminal_type", {iac({IAC, DO, TTYPE, IAC, DO, TTYPE})},
                    "", iac({IAC, WONT, TTYPE, IAC, WONT, TTYPE})},
        // RFC 1143: an agreement said twice is answered by nothing, a change once.
        ReceiveCase{"agreement_twice", {iac({IAC, WILL, NAWS, IAC, WILL, NAWS, IAC, DO, SGA,
                                             IAC, DO, SGA})},
                    "", ""},
        ReceiveCase{"window_size_switched_off_and_on",
                    {iac({IAC, WILL, NAWS, IAC, WONT, NAWS, IAC, WONT, NAWS, IAC, WILL, NAWS})},
                    "", iac({IAC, DONT, NAWS, IAC, DO, NAWS})},
        ReceiveCase{"echo_refused_then_asked_again", {iac({IAC, DONT, ECHO, IAC, DO, ECHO})},
                    "", iac({IAC, WILL, ECHO})},
        ReceiveCase{"caller_offers_echo", {iac({IAC, WILL, ECHO})}, "", iac({IAC, DONT, ECHO})},
        ReceiveCase{"terminal_type_asked_once",
                    {iac({IAC, WILL, TTYPE, IAC, WONT, TTYPE, IAC, WILL, TTYPE})}, "",
                    iac({IAC, SB, TTYPE, SEND, IAC, SE, IAC, DONT, TTYPE, IAC, DO, TTYPE})},
        ReceiveCase{"refusals_of_our_offers", {iac({IAC, DONT, ECHO, IAC, WONT, NAWS}) + "k"},
                    "k", ""},
        ReceiveCase{"plain_commands", {"a" + iac({IAC, NOP}) + "b" + iac({IAC, AYT}) + "c"},
                    "abc", ""},
        ReceiveCase{"data_255", {"a" + iac({IAC, IAC}) + "b"}, "a\xff" "b", ""},
        ReceiveCase{"split_command", {iac({IAC}), iac({DO}), iac({SGA}) + "z"}, "z", ""},
        ReceiveCase{"split_subnegotiation",
                    {iac({IAC, SB, TTYPE, 0}) + "ANSI", iac({IAC}), iac({SE}) + "q"}, "q", ""},
        ReceiveCase{"enter_cr_nul", {std::string("a\r\0b", 4)}, "a\rb", ""},
        ReceiveCase{"enter_cr_lf", {"a\r\nb"}, "a\rb", ""},
        ReceiveCase{"enter_cr", {"a\rb"}, "a\rb", ""},
        ReceiveCase{"enter_twice", {std::string("\r\0\r\n\r", 5)}, "\r\r\r", ""},
        ReceiveCase{"enter_tail_in_next_read", {"a\r", std::string("\0b", 2)}, "a\rb", ""},
        ReceiveCase{"enter_tail_after_command", {"\r" + iac({IAC, NOP}) + "\nb"}, "\rb", ""},
        ReceiveCase{"lone_lf_stays", {"a\nb"}, "a\nb", ""},
        // A command inside a subnegotiation ends it unread; what follows is read as usual.
        ReceiveCase{"command_inside_subnegotiation",
                    {iac({IAC, SB, NAWS, 0, 100, IAC, NOP}) + "k" + iac({IAC, SE}) + "l"}, "kl",
                    ""},
        // NEW-ENVIRON IS with a stray IAC, then COMPRESS2: the stray IAC ends the first, the two
        // bytes after it are the caller's, the rest is a command; nothing is ever inflated.
        ReceiveCase{"new_environ_then_compress2",
                    {iac({IAC, SB, NEW_ENVIRON, 0, IAC, 1, SB, 86, IAC, SE}) + "hello"},
                    "\xfaVhello", ""},
        // A caller cannot switch on compressed input: what follows stays as it came.
        ReceiveCase{"compression_refused", {iac({IAC, SB, 86, IAC, SE}) + "hello"}, "hello", ""},
        ReceiveCase{"compression_refused_in_pieces",
                    {iac({IAC}), iac({SB}), iac({86, IAC}), iac({SE}) + "hi" + iac({IAC, IAC})},
                    "hi\xff", ""},
        ReceiveCase{"compression_inside_another_subnegotiation",
                    {iac({IAC, SB, TTYPE, 0, IAC, SB, 86, IAC, SE}) + "ok"}, "ok", ""},
        // A body longer than the codec keeps is read to its end and dropped, never read as keys,
        // whole or in pieces, with escaped 255s past the cut.
        ReceiveCase{"long_subnegotiation",
                    {iac({IAC, SB, TTYPE, 0}) + std::string(20000, 'x') + iac({IAC, SE}) + "ok"},
                    "ok", ""},
        ReceiveCase{"long_subnegotiation_in_pieces",
                    {iac({IAC, SB, TTYPE, 0}) + std::string(9000, 'y'),
                     std::string(9000, 'y') + iac({IAC}),
                     iac({IAC}) + std::string(9000, 'y') + iac({IAC, IAC, IAC}), iac({SE}) + "ok"},
                    "ok", ""},
        ReceiveCase{"long_window_size_then_keys",
                    {iac({IAC, SB, NAWS}) + std::string(40000, '\x05') + iac({IAC, SE}) + "q" +
                     iac({IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE}) + "r"},
                    "qr", ""},
        ReceiveCase{"extended_key_split_by_command", {"\x1BO" + iac({IAC, NOP}) + "P"},
                    "\x1BOP", ""},
        ReceiveCase{"extended_key_split_by_subnegotiation",
                    {"\x1B[6" + iac({IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE}) + "~"}, "\x1B[6~",
                    ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TelnetCodec, GreetingOffersEchoSgaAndBinaryAndAsksForBinaryTheWindowSizeAndTerminalType) {
  remote::Telnet t;
  EXPECT_EQ(t.greeting(), caller::greeting_bytes());
  EXPECT_EQ(t.greeting(), "");
}

// What the caller's terminal type answer hands up: reads after the greeting, and the name (none:
// no answer yet; empty: refused or unusable).
struct TypeCase {
  const char* name;
  std::vector<std::string> reads;
  std::optional<std::string> type;
};

class TelnetTerminalType : public testing::TestWithParam<TypeCase> {};

TEST_P(TelnetTerminalType, TheNameIsHandedUpOnlyWhenAskedForAndSafe) {
  const TypeCase& c = GetParam();
  remote::Telnet t;
  t.greeting();
  std::string data, reply;
  for (const auto& r : c.reads) t.receive(r, data, reply);
  EXPECT_EQ(t.terminal_type(), c.type);
  EXPECT_EQ(data, "k");
}

const std::string kWillTtype = iac({IAC, WILL, TTYPE});
std::string is(std::string_view name) {
  return iac({IAC, SB, TTYPE, IS}) + std::string(name) + iac({IAC, SE});
}

INSTANTIATE_TEST_SUITE_P(
    Table, TelnetTerminalType,
    testing::Values(
        TypeCase{"answered", {kWillTtype + is("XTERM-256COLOR") + "k"}, "XTERM-256COLOR"},
        TypeCase{"answered_in_pieces",
                 {kWillTtype + iac({IAC, SB}), iac({TTYPE, IS}) + "an", "si" + iac({IAC}),
                  iac({SE}) + "k"},
                 "ansi"},
        TypeCase{"not_yet", {kWillTtype + "k"}, std::nullopt},
        TypeCase{"refused", {iac({IAC, WONT, TTYPE}) + "k"}, ""},
        TypeCase{"unasked_answer_ignored", {is("ANSI") + "k"}, std::nullopt},
        TypeCase{"first_answer_kept", {kWillTtype + is("ANSI") + is("VT100") + "k"}, "ANSI"},
        TypeCase{"forty_characters", {kWillTtype + is(std::string(40, 'x')) + "k"},
                 std::string(40, 'x')},
        TypeCase{"too_long", {kWillTtype + is(std::string(41, 'x')) + "k"}, ""},
        TypeCase{"far_too_long", {kWillTtype + is(std::string(300, 'x')) + "k"}, ""},
        TypeCase{"control_bytes", {kWillTtype + is("xterm\x1b[2J") + "k"}, ""},
        TypeCase{"a_space", {kWillTtype + is("ansi bbs") + "k"}, ""},
        TypeCase{"escaped_255", {kWillTtype + is(iac({'a', IAC, IAC})) + "k"}, ""},
        TypeCase{"empty", {kWillTtype + is("") + "k"}, ""},
        TypeCase{"send_not_is", {kWillTtype + iac({IAC, SB, TTYPE, SEND, IAC, SE}) + "k"},
                 std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// The fuzzer's checks over the inputs kept in its corpus (attacks once found, kept as they
// came): none of them may break them.
TEST(TelnetCodec, TheFuzzCorpusKeepsEveryProperty) {
  const char* source = std::getenv("QP_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  size_t files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(source) + "/tests/fuzz/corpus/telnet")) {
    const std::string bytes = support::read_file(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()),
                                     bytes.size()),
              0);
    ++files;
  }
  EXPECT_GE(files, 3u);
}

TEST(TelnetCodec, EnterIsNotFoldedWhileATransfersBytesPass) {
  const std::string bytes("\r\n\r\0\r\r\0\0", 8);
  // In BINARY the transfer's bytes come exactly.
  remote::Telnet binary;
  binary.greeting();
  binary.fold_enter(false);
  std::string data, reply;
  binary.receive(iac({IAC, WILL, BINARY}), data, reply);
  binary.receive(bytes, data, reply);
  EXPECT_EQ(data, bytes);
  // Outside it a caller sends CR as CR NUL: the NUL is the protocol's, the rest the transfer's.
  remote::Telnet nvt;
  nvt.greeting();
  nvt.fold_enter(false);
  data.clear();
  nvt.receive(bytes, data, reply);
  EXPECT_EQ(data, std::string("\r\n\r\r\r\0", 6));
}

}  // namespace
