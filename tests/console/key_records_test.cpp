// Key records as the Windows console gives them, against the bytes a DOS program reads for the
// same keys on the PC.
#include <string>

#include <gtest/gtest.h>

#include "console/key_records.h"
#include "console/keys.h"

namespace {

using platform::KeyRecord;
namespace vk = platform::vk;
namespace ctl = platform::control;

// Builds the record of a key going down once. Tests that need a release or a held key change down
// or repeat in the returned record before passing it to dos_key_bytes.
KeyRecord press(uint16_t virtual_key, uint16_t scan, char16_t unicode, uint32_t control = 0) {
  return KeyRecord{true, 1, virtual_key, scan, unicode, control};
}

TEST(KeyRecords, EachKeyGivesTheBytesDosReads) {
  // An empty bytes means the key types nothing, as for Shift on its own or a character CP437
  // lacks.
  struct Case {
    const char* what;
    KeyRecord record;
    std::string bytes;
  };
  // Strings that start with a 0 byte give their length, since one built from the bare literal
  // would stop at that 0 and be empty. The second byte is not always the scan code: F12 has 0x58
  // but reads as 0x86, and Alt-1 turns 0x02 into 0x78. Right Alt alone on Q gives 0 and 0x10, but
  // with left Ctrl it gives the character.
  const Case cases[] = {
      {"F1", press(vk::kF1, 0x3B, 0), std::string("\0\x3B", 2)},
      {"F2", press(vk::kF1 + 1, 0x3C, 0), std::string("\0\x3C", 2)},
      {"F3", press(vk::kF1 + 2, 0x3D, 0), std::string("\0\x3D", 2)},
      {"F4", press(vk::kF1 + 3, 0x3E, 0), std::string("\0\x3E", 2)},
      {"F10", press(vk::kF1 + 9, 0x44, 0), std::string("\0\x44", 2)},
      {"F12", press(vk::kF12, 0x58, 0), std::string("\0\x86", 2)},
      {"Shift-F1", press(vk::kF1, 0x3B, 0, ctl::kShift), std::string("\0\x54", 2)},
      {"Alt-F4", press(vk::kF1 + 3, 0x3E, 0, ctl::kLeftAlt), std::string("\0\x6B", 2)},
      {"PgUp", press(vk::kPrior, 0x49, 0), std::string("\0\x49", 2)},
      {"PgDn", press(vk::kNext, 0x51, 0), std::string("\0\x51", 2)},
      {"Home", press(vk::kHome, 0x47, 0), std::string("\0\x47", 2)},
      {"End", press(vk::kEnd, 0x4F, 0), std::string("\0\x4F", 2)},
      {"Up", press(vk::kUp, 0x48, 0), std::string("\0\x48", 2)},
      {"Down", press(vk::kDown, 0x50, 0), std::string("\0\x50", 2)},
      {"Left", press(vk::kLeft, 0x4B, 0), std::string("\0\x4B", 2)},
      {"Right", press(vk::kRight, 0x4D, 0), std::string("\0\x4D", 2)},
      {"Ctrl-PgUp", press(vk::kPrior, 0x49, 0, ctl::kRightCtrl), std::string("\0\x84", 2)},
      {"Del", press(vk::kDelete, 0x53, 0), std::string("\0\x53", 2)},
      {"Shift-Tab", press(vk::kTab, 0x0F, u'\t', ctl::kShift), std::string("\0\x0F", 2)},
      {"Enter", press(vk::kReturn, 0x1C, u'\r'), "\r"},
      {"Enter, no character", press(vk::kReturn, 0x1C, 0), "\r"},
      {"Backspace", press(vk::kBack, 0x0E, u'\b'), "\b"},
      {"Esc", press(vk::kEscape, 0x01, u'\x1B'), "\x1B"},
      {"Tab", press(vk::kTab, 0x0F, u'\t'), "\t"},
      {"a", press('A', 0x1E, u'a'), "a"},
      {"Shift-A", press('A', 0x1E, u'A', ctl::kShift), "A"},
      {"Ctrl-C", press('C', 0x2E, u'\x03', ctl::kLeftCtrl), "\x03"},
      {"Alt-X", press('X', 0x2D, u'x', ctl::kLeftAlt), std::string("\0\x2D", 2)},
      {"Alt-Q", press('Q', 0x10, u'q', ctl::kRightAlt), std::string("\0\x10", 2)},
      {"Alt-1", press('1', 0x02, u'1', ctl::kLeftAlt), std::string("\0\x78", 2)},
      {"AltGr-Q types @", press('Q', 0x10, u'@', ctl::kRightAlt | ctl::kLeftCtrl), "@"},
      {"e acute in CP437", press(0xDE, 0x28, u'\u00E9'), "\x82"},
      {"pound sign in CP437", press('3', 0x04, u'\u00A3', ctl::kShift), "\x9C"},
      {"a glyph CP437 lacks", press(0xDE, 0x28, u'\u20AC'), ""},
      {"Shift alone", press(0x10, 0x2A, 0, ctl::kShift), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(console::dos_key_bytes(c.record), c.bytes) << c.what;
}

TEST(KeyRecords, ReleasesTypeNothingButAnAltKeypadCharacter) {
  // While down, this same record gives "a" in the table above, so the empty result comes from down
  // alone.
  KeyRecord release = press('A', 0x1E, u'a');
  release.down = false;
  EXPECT_EQ(console::dos_key_bytes(release), "");
  // Alt held, 1 3 0 on the keypad, Alt let go: the release of Alt carries the character.
  KeyRecord alt_up = press(vk::kMenu, 0x38, u'\u00E9');
  // Unlike the A key, this release keeps its character: U+00E9 becomes the single CP437 byte 0x82,
  // with no 0 before it.
  alt_up.down = false;
  EXPECT_EQ(console::dos_key_bytes(alt_up), "\x82");
}

TEST(KeyRecords, ARepeatedKeyTypesItsBytesEachTime) {
  KeyRecord held = press(vk::kNext, 0x51, 0);
  held.repeat = 3;
  // Each repeat gives the full pair, so three make 6 bytes. A single 0 before three 0x51 bytes
  // would read as PgDn and two letters Q.
  EXPECT_EQ(console::dos_key_bytes(held), std::string("\0\x51\0\x51\0\x51", 6));
}

// The key source reads these bytes in the decoder's dos mode: ESC is a key at once, a 0 takes
// the next byte as its scan code, even one that looks like ESC or '['.
TEST(KeyRecords, TheDecodersDosModePassesTheBytesAsTheyAre) {
  const std::string in = std::string("\x1B[A\0\x1B\0\x3Bq", 8);
  // The 8 bytes are ESC, [, A, the pairs 0 0x1B and 0 0x3B, and q. In utf8 mode ESC [ A would
  // become the two bytes of Up.
  EXPECT_EQ(console::decode_keys(in, console::KeyInput::dos), in);
}

}  // namespace
