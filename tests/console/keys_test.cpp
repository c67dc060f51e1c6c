// The key decoder: host bytes to DOS key bytes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/keys.h"
#include "support/key_bytes.h"

namespace {

using console::KeyDecoder;
using console::KeyInput;
using support::ext;
using support::show;

// One row of the key table: the bytes a host sends and the DOS bytes expected once the input has
// ended and held bytes are resolved. Each row runs three times, through WholeInput, EverySplit and
// ByteAtATime, so a new sequence needs only a new row in kCases to be tried whole and in pieces.
struct KeyCase {
  // Printed as part of the test's name, where characters other than letters and digits turn into
  // underscores.
  const char* name;
  // A std::string, not a C string, because some rows hold a 0 byte. Those rows must give the
  // length, or the input would end at the 0.
  std::string in;
  std::string out;
  // Rows that leave this out are decoded as UTF-8. It matters for bytes from 0x80 up: 0x82 passes
  // unchanged as CP437, while in UTF-8 a stray continuation byte is dropped.
  KeyInput input = KeyInput::utf8;
};

// Every family of sequences, with the DOS bytes each becomes once the input is over.
const std::vector<KeyCase> kCases = {
    // xterm, unmodified
    {"xterm F1", "\x1BOP", ext(59)},
    {"xterm F2", "\x1BOQ", ext(60)},
    {"xterm F3", "\x1BOR", ext(61)},
    {"xterm F4", "\x1BOS", ext(62)},
    {"xterm F5", "\x1B[15~", ext(63)},
    {"xterm F6", "\x1B[17~", ext(64)},
    {"xterm F7", "\x1B[18~", ext(65)},
    {"xterm F8", "\x1B[19~", ext(66)},
    {"xterm F9", "\x1B[20~", ext(67)},
    {"xterm F10", "\x1B[21~", ext(68)},
    {"xterm F11", "\x1B[23~", ext(133)},
    {"xterm F12", "\x1B[24~", ext(134)},
    {"xterm Up", "\x1B[A", ext(72)},
    {"xterm Down", "\x1B[B", ext(80)},
    {"xterm Right", "\x1B[C", ext(77)},
    {"xterm Left", "\x1B[D", ext(75)},
    {"xterm Home", "\x1B[H", ext(71)},
    {"xterm End", "\x1B[F", ext(79)},
    {"xterm app Up", "\x1BOA", ext(72)},
    {"xterm app Left", "\x1BOD", ext(75)},
    {"xterm app Home", "\x1BOH", ext(71)},
    {"xterm app End", "\x1BOF", ext(79)},
    {"Insert", "\x1B[2~", ext(82)},
    {"Delete", "\x1B[3~", ext(83)},
    {"PgUp", "\x1B[5~", ext(73)},
    {"PgDn", "\x1B[6~", ext(81)},
    // VT220 (and tmux's Home and End)
    {"vt220 F1", "\x1B[11~", ext(59)},
    {"vt220 F2", "\x1B[12~", ext(60)},
    {"vt220 F3", "\x1B[13~", ext(61)},
    {"vt220 F4", "\x1B[14~", ext(62)},
    {"vt220 Home", "\x1B[1~", ext(71)},
    {"vt220 End", "\x1B[4~", ext(79)},
    // rxvt
    {"rxvt Home", "\x1B[7~", ext(71)},
    {"rxvt End", "\x1B[8~", ext(79)},
    {"rxvt Shift-Up", "\x1B[a", ext(72)},
    {"rxvt Shift-Left", "\x1B[d", ext(75)},
    {"rxvt Ctrl-Up", "\x1BOa", ext(141)},
    {"rxvt Ctrl-Down", "\x1BOb", ext(145)},
    {"rxvt Ctrl-Right", "\x1BOc", ext(116)},
    {"rxvt Ctrl-Left", "\x1BOd", ext(115)},
    {"rxvt Ctrl-Home", "\x1B[7^", ext(119)},
    {"rxvt Ctrl-End", "\x1B[8^", ext(117)},
    {"rxvt Ctrl-PgUp", "\x1B[5^", ext(132)},
    {"rxvt Ctrl-PgDn", "\x1B[6^", ext(118)},
    {"rxvt Shift-Insert", "\x1B[2$", ext(82)},
    {"rxvt Ctrl-F1", "\x1B[11^", ext(94)},
    {"rxvt Shift-F3", "\x1B[25~", ext(86)},
    {"rxvt Shift-F10", "\x1B[34~", ext(93)},
    {"rxvt Shift-F11", "\x1B[23$", ext(135)},
    {"rxvt Ctrl-Shift-F2", "\x1B[12@", ext(95)},
    {"rxvt Alt-Up", "\x1B\x1B[A", ext(152)},
    // Linux console
    {"linux F1", "\x1B[[A", ext(59)},
    {"linux F2", "\x1B[[B", ext(60)},
    {"linux F3", "\x1B[[C", ext(61)},
    {"linux F4", "\x1B[[D", ext(62)},
    {"linux F5", "\x1B[[E", ext(63)},
    // xterm with modifiers
    {"Shift-F1", "\x1B[1;2P", ext(84)},
    {"Shift-F4", "\x1B[1;2S", ext(87)},
    {"Shift-F5", "\x1B[15;2~", ext(88)},
    {"Shift-F10", "\x1B[21;2~", ext(93)},
    {"Ctrl-F1", "\x1B[1;5P", ext(94)},
    {"Ctrl-F10", "\x1B[21;5~", ext(103)},
    {"Alt-F1", "\x1B[1;3P", ext(104)},
    {"Alt-F10", "\x1B[21;3~", ext(113)},
    {"Ctrl-Alt-F1: Alt wins", "\x1B[1;7P", ext(104)},
    {"Meta-F2 as Alt", "\x1B[1;9Q", ext(105)},
    {"old xterm Shift-F1", "\x1BO2P", ext(84)},
    {"Shift-F12", "\x1B[24;2~", ext(136)},
    {"Ctrl-F12", "\x1B[24;5~", ext(138)},
    {"Ctrl-Home", "\x1B[1;5H", ext(119)},
    {"Ctrl-End", "\x1B[1;5F", ext(117)},
    {"Ctrl-PgUp", "\x1B[5;5~", ext(132)},
    {"Ctrl-PgDn", "\x1B[6;5~", ext(118)},
    {"Ctrl-Left", "\x1B[1;5D", ext(115)},
    {"Ctrl-Right", "\x1B[1;5C", ext(116)},
    {"Ctrl-Up", "\x1B[1;5A", ext(141)},
    {"Ctrl-Insert", "\x1B[2;5~", ext(146)},
    {"Ctrl-Delete", "\x1B[3;5~", ext(147)},
    {"Ctrl-Down", "\x1B[1;5B", ext(145)},
    {"Alt-Home", "\x1B[1;3H", ext(151)},
    {"Alt-Up", "\x1B[1;3A", ext(152)},
    {"Alt-PgUp", "\x1B[5;3~", ext(153)},
    {"Alt-Left", "\x1B[1;3D", ext(155)},
    {"Alt-Right", "\x1B[1;3C", ext(157)},
    {"Alt-End", "\x1B[1;3F", ext(159)},
    {"Alt-Down", "\x1B[1;3B", ext(160)},
    {"Alt-PgDn", "\x1B[6;3~", ext(161)},
    {"Alt-Insert", "\x1B[2;3~", ext(162)},
    {"Alt-Delete", "\x1B[3;3~", ext(163)},
    {"rxvt Alt-Down", "\x1B\x1B[B", ext(160)},
    {"Shift-Up reads as Up", "\x1B[1;2A", ext(72)},
    {"Shift-PgDn reads as PgDn", "\x1B[6;2~", ext(81)},
    // Alt and a key
    {"Alt-Q", "\x1Bq", ext(16)},
    {"Alt-P", "\x1Bp", ext(25)},
    {"Alt-A", "\x1B" "a", ext(30)},
    {"Alt-L", "\x1Bl", ext(38)},
    {"Alt-Z", "\x1Bz", ext(44)},
    {"Alt-X", "\x1Bx", ext(45)},
    {"Alt-M", "\x1Bm", ext(50)},
    {"Alt-Shift-X", "\x1BX", ext(45)},
    {"Alt-1", "\x1B" "1", ext(120)},
    {"Alt-0", "\x1B" "0", ext(129)},
    {"Alt-=", "\x1B=", ext(131)},
    {"Alt-Backspace", "\x1B\x7F", ext(14)},
    {"Alt-Enter", "\x1B\r", ext(28)},
    // Shift-Tab, and the keypad in application mode
    {"Shift-Tab", "\x1B[Z", ext(15)},
    {"rxvt Alt-Shift-Tab", "\x1B\x1B[Z", ext(165)},
    {"keypad Enter", "\x1BOM", "\r"},
    {"keypad Alt-Enter", "\x1B\x1BOM", ext(28)},
    {"keypad 0", "\x1BOp", "0"},
    {"keypad 9", "\x1BOy", "9"},
    {"keypad point", "\x1BOn", "."},
    {"keypad operators", "\x1BOj\x1BOk\x1BOm\x1BOo", "*+-/"},
    {"keypad equals", "\x1BOX", "="},
    {"ESC and a key with no Alt code", "\x1B ", "\x1B "},
    {"ESC and a UTF-8 letter", "\x1B\xC3\xA9", "\x1B\x82"},
    // ESC on its own, resolved at the end of input
    {"lone ESC", "\x1B", "\x1B"},
    {"ESC twice", "\x1B\x1B", "\x1B\x1B"},
    {"ESC [ alone is Alt-[", "\x1B[", ext(26)},
    {"ESC O alone is Alt-O", "\x1BO", ext(24)},
    {"half a sequence is dropped", "\x1B[1;5", ""},
    // what DOS-style clients send
    {"NUL and a scan code", std::string("\0;", 2), ext(59)},
    {"NUL and NUL", std::string("\0\0", 2), ext(0)},
    {"NUL and ESC", std::string("\0\x1B", 2), ext(27)},
    {"NUL and Ctrl-C is not Ctrl-C", std::string("\0\x03", 2), ext(3)},
    {"lone NUL is dropped", std::string("\0", 1), ""},
    // control keys
    {"DEL is Backspace", "\x7F", "\b"},
    {"BS stays", "\b", "\b"},
    {"Enter", "\r", "\r"},
    {"Tab", "\t", "\t"},
    {"Ctrl-C comes through as 3", "\x03", "\x03"},
    // unknown sequences are swallowed whole
    {"unknown tilde key", "\x1B[99~x", "x"},
    {"private reply", "\x1B[?1;2cx", "x"},
    {"unknown final", "\x1B[1;5Yy", "y"},
    {"unknown SS3", "\x1BOZy", "y"},
    {"bracketed paste marks", "\x1B[200~hi\x1B[201~", "hi"},
    {"colon parameters", "\x1B[1:5Hz", "z"},
    {"over-long sequence", "\x1B[" + std::string(200, '1') + "~z", "z"},
    {"sequence cut by a control byte", "\x1B[1;\r", "\r"},
    {"sequence cut by ESC", "\x1B[1\x1B[A", ext(72)},
    // text
    {"letters", "Hello", "Hello"},
    {"UTF-8 e acute", "\xC3\xA9", "\x82"},
    {"UTF-8 light shade", "\xE2\x96\x91", "\xB0"},
    // glyphs whose CP437 byte is a control byte are dropped, never read as control keys
    {"UTF-8 smiley is not Ctrl-A", "a\xE2\x98\xBA" "b", "ab"},
    {"UTF-8 bullet is not BEL", "a\xE2\x80\xA2" "b", "ab"},
    {"UTF-8 inverse bullet is not Backspace", "a\xE2\x97\x98" "b", "ab"},
    {"UTF-8 circle is not Tab", "a\xE2\x97\x8B" "b", "ab"},
    {"UTF-8 note is not Enter", "a\xE2\x99\xAA" "b", "ab"},
    {"UTF-8 arrow left is not Escape", "a\xE2\x86\x90" "b", "ab"},
    {"UTF-8 section sign is not Ctrl-U", "a\xC2\xA7" "b", "ab"},
    {"UTF-8 house is not Backspace", "a\xE2\x8C\x82" "b", "ab"},
    {"UTF-8 box line among ASCII", "a\xE2\x94\x80" "b", "a\xC4" "b"},
    {"UTF-8 with no CP437 glyph", "x\xE2\x82\xAC" "y", "xy"},
    {"UTF-8 four bytes, no glyph", "\xF0\x9F\x98\x80!", "!"},
    {"stray continuation byte", "\x80" "a", "a"},
    {"invalid lead byte", "\xFF" "a", "a"},
    {"lead byte cut short", "\xC3" "a", "a"},
    {"CP437 stream byte", "\x82\xB0\xFF", "\x82\xB0\xFF", KeyInput::cp437},
    {"CP437 stream DEL", "\x7F", "\b", KeyInput::cp437},
    {"CP437 stream ESC [", "\x1B[A\x82", ext(72) + "\x82", KeyInput::cp437},
};

// The fixture keeps no state. The split tests make their own decoders, so a prefix held in one row
// cannot reach the next.
class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, WholeInput) {
  const KeyCase& c = GetParam();
  // decode_keys must also settle what is still held when the input ends, as no timeout is called
  // here: the row with a lone ESC expects ESC back, and the one with half a sequence expects
  // nothing.
  EXPECT_EQ(show(console::decode_keys(c.in, c.input)), show(c.out));
}

// The result does not depend on how the bytes are split into reads.
TEST_P(KeyTable, EverySplit) {
  const KeyCase& c = GetParam();
  // Both parts have at least one byte. The five bytes of xterm F5 are cut at 1, 2, 3 and 4; a row
  // of one byte has no cut, so the loop is skipped and the other two tests cover it.
  for (size_t cut = 1; cut < c.in.size(); ++cut) {
    // Decoder and output start afresh for each cut, or keys from the cut before would add to the
    // result.
    KeyDecoder d(c.input);
    std::deque<uint8_t> out;
    d.feed(std::string_view(c.in).substr(0, cut), out);
    d.feed(std::string_view(c.in).substr(cut), out);
    // The timeout comes only after both parts. Between them it would settle a held ESC as a key of
    // its own, and the rest of the sequence would come out as plain characters. Without it, rows
    // such as the lone ESC would give nothing.
    d.timeout(out);
    EXPECT_EQ(show(std::string(out.begin(), out.end())), show(c.out)) << "cut at " << cut;
  }
}

TEST_P(KeyTable, ByteAtATime) {
  const KeyCase& c = GetParam();
  KeyDecoder d(c.input);
  std::deque<uint8_t> out;
  // This calls the feed that takes a single byte. Where char is signed, \xC3 is negative, and the
  // cast makes it 195 again.
  for (char ch : c.in) d.feed(static_cast<uint8_t>(ch), out);
  // Needed once, after the last byte, for rows that end in an unfinished prefix; calling it inside
  // the loop would break up every escape sequence.
  d.timeout(out);
  EXPECT_EQ(show(std::string(out.begin(), out.end())), show(c.out));
}

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores, so
// this builds them from the row's name and its index.
INSTANTIATE_TEST_SUITE_P(Families, KeyTable, ::testing::ValuesIn(kCases),
                         [](const auto& p) {
                           std::string name;
                           // The copy into a std::string lets the loop stop at the end of the
                           // text. isalnum gets an unsigned char because a negative value is
                           // undefined for it.
                           for (char ch : std::string(p.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           // The index keeps names apart when they differ only in characters that
                           // became underscores. The first row, "xterm F1", gives xterm_F1_0.
                           return name + "_" + std::to_string(p.index);
                         });

// Every Alt+letter scan code, as the PC keyboard numbers them row by row.
TEST(KeyDecoder, AltLetters) {
  const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  // Runs parallel to letters and must keep its order and length. The codes jump at each new
  // keyboard row: Q to P are 16 to 25, A to L are 30 to 38, Z to M are 44 to 50. Index 10 is A,
  // with 30.
  const int codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (size_t i = 0; i < letters.size(); ++i) {
    // Moves the letter to lower case by its distance from A, so Q becomes q.
    char lower = static_cast<char>(letters[i] - 'A' + 'a');
    EXPECT_EQ(show(console::decode_keys(std::string("\x1B") + lower)), show(ext(codes[i])))
        << letters[i];
    // The capital, as sent with Shift held, must give the same code. For O the two bytes also
    // begin sequences such as ESC O P, so 24 comes out only because the input ends there.
    EXPECT_EQ(show(console::decode_keys(std::string("\x1B") + letters[i])), show(ext(codes[i])))
        << letters[i];
  }
}

// "Need more input": a prefix is held, nothing comes out until it is whole or the time is up.
TEST(KeyDecoder, HoldsPrefixesUntilWholeOrTimedOut) {
  // One call to feed and the state expected right after it. out_so_far is everything the script
  // has produced since its first step, not just what this step added.
  struct Step {
    std::string feed;
    bool pending;
    std::string out_so_far;
  };
  // The second script shows that a finished key is not kept back by the prefix after it: "a" comes
  // out while ESC is held. In the fourth, the three bytes of U+2588 give nothing until the last,
  // then 0xDB.
  const std::vector<std::vector<Step>> scripts = {
      {{"\x1B", true, ""}, {"[", true, ""}, {"1", true, ""}, {"5", true, ""},
       {"~", false, ext(63)}},
      {{"a\x1B", true, "a"}, {"O", true, "a"}, {"P", false, "a" + ext(59)}},
      {{std::string(1, '\0'), true, ""}, {"G", false, ext(71)}},
      {{"\xE2", true, ""}, {"\x96", true, ""}, {"\x88", false, "\xDB"}},
      {{"x", false, "x"}},
  };
  for (const auto& script : scripts) {
    // One decoder and one output serve all steps of a script, since the held prefix has to last
    // from one feed to the next.
    KeyDecoder d;
    std::deque<uint8_t> out;
    for (const Step& s : script) {
      // The value feed returns must agree with pending(), checked next: true while bytes are held.
      EXPECT_EQ(d.feed(s.feed, out), s.pending) << show(s.feed);
      EXPECT_EQ(d.pending(), s.pending);
      EXPECT_EQ(show(std::string(out.begin(), out.end())), show(s.out_so_far));
    }
  }
}

// Calls timeout first with nothing held and then with a lone ESC, to show that it adds no byte in
// the first case and leaves the decoder empty in the second.
TEST(KeyDecoder, TimeoutResolvesOnlyWhatIsHeld) {
  KeyDecoder d;
  std::deque<uint8_t> out;
  d.timeout(out);  // nothing held: nothing happens
  EXPECT_TRUE(out.empty());
  d.feed("\x1B", out);
  d.timeout(out);
  EXPECT_FALSE(d.pending());
  d.feed("[A", out);  // after the timeout these are plain keys again
  // The ESC at the front is the one timeout released, as out was not cleared. Had the decoder
  // still held it, [A would have completed the sequence for Up.
  EXPECT_EQ(show(std::string(out.begin(), out.end())), show("\x1B[A"));
}

}  // namespace
