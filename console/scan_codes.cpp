// The PC keyboard's scan codes, all from tables.
#include "console/scan_codes.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "console/dos.h"

namespace console::keyboard {
namespace {

// What a DOS program reads after the 0 byte for each key, plain and with a modifier held. Shift
// with a cursor-block key reads as the plain key, as on the PC's grey keys.
struct ScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanCodes, 23> kScanCodes = {{
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {71, 71, 119, 151},    // Home
    {72, 72, 141, 152},    // Up
    {73, 73, 132, 153},    // PgUp
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {79, 79, 117, 159},    // End
    {80, 80, 145, 160},    // Down
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Delete
    {15, 15, 148, 165},    // Shift-Tab (Ctrl-Tab and Alt-Tab with those held)
}};
// The plain column holds the scan codes the rest of the program acts on.
constexpr uint8_t plain_code(Key key) { return kScanCodes[static_cast<size_t>(key)].plain; }
static_assert(plain_code(Key::f1) == dos::scan::kF1 && plain_code(Key::f2) == dos::scan::kF2 &&
              plain_code(Key::f3) == dos::scan::kF3 && plain_code(Key::f4) == dos::scan::kF4 &&
              plain_code(Key::f10) == dos::scan::kF10 && plain_code(Key::f11) == dos::scan::kF11 &&
              plain_code(Key::f12) == dos::scan::kF12 && plain_code(Key::home) == dos::scan::kHome &&
              plain_code(Key::up) == dos::scan::kUp && plain_code(Key::pgup) == dos::scan::kPgUp &&
              plain_code(Key::left) == dos::scan::kLeft &&
              plain_code(Key::right) == dos::scan::kRight &&
              plain_code(Key::end) == dos::scan::kEnd && plain_code(Key::down) == dos::scan::kDown &&
              plain_code(Key::pgdn) == dos::scan::kPgDn && plain_code(Key::ins) == dos::scan::kIns &&
              plain_code(Key::del) == dos::scan::kDel);

// The scan code of `key` with `mods` held; Alt wins over Ctrl, Ctrl over Shift, as in the BIOS.
}  // namespace

uint8_t scan_code(Key key, uint8_t mods) {
  const ScanCodes& c = kScanCodes[static_cast<size_t>(key)];
  if (mods & (kAlt | kMeta)) return c.alt;
  if (mods & kCtrl) return c.ctrl;
  if (mods & kShift) return c.shift;
  return c.plain;
}


namespace {

// The Alt scan code of every byte that has one (0: none). Shifted symbols share their key's code.
constexpr std::array<uint8_t, 128> make_alt_codes() {
  std::array<uint8_t, 128> t{};
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr uint8_t kFirst[] = {16, 30, 44};
  for (size_t r = 0; r < 3; ++r) {
    for (size_t i = 0; i < kRows[r].size(); ++i) {
      auto code = static_cast<uint8_t>(kFirst[r] + i);
      char c = kRows[r][i];
      t[static_cast<uint8_t>(c)] = code;
      t[static_cast<uint8_t>(c - 'a' + 'A')] = code;
      t[static_cast<uint8_t>(c - 'a' + 1)] = code;  // Ctrl-Alt-letter
    }
  }
  // The top row: Alt-1 ... Alt-= are 120-131.
  constexpr std::string_view kDigits = "1234567890-=", kShifted = "!@#$%^&*()_+";
  for (size_t i = 0; i < kDigits.size(); ++i) {
    t[static_cast<uint8_t>(kDigits[i])] = static_cast<uint8_t>(120 + i);
    t[static_cast<uint8_t>(kShifted[i])] = static_cast<uint8_t>(120 + i);
  }
  // Punctuation keys, as the enhanced keyboard reports them with Alt.
  struct Punct {
    char plain, shifted;
    uint8_t code;
  };
  constexpr Punct kPunct[] = {{'[', '{', 26}, {']', '}', 27}, {';', ':', 39}, {'\'', '"', 40},
                              {'`', '~', 41}, {'\\', '|', 43}, {',', '<', 51}, {'.', '>', 52},
                              {'/', '?', 53}};
  for (const Punct& p : kPunct) {
    t[static_cast<uint8_t>(p.plain)] = p.code;
    t[static_cast<uint8_t>(p.shifted)] = p.code;
  }
  t[dos::kBackspace] = 14;  // Alt-Backspace
  t[127] = 14;  // Alt-Backspace, as DEL
  t[9] = 165;  // Alt-Tab
  t[dos::kEnter] = 28;  // Alt-Enter
  return t;
}
constexpr std::array<uint8_t, 128> kAltCodes = make_alt_codes();

}  // namespace

uint8_t alt_code(uint8_t byte) { return byte < 128 ? kAltCodes[byte] : 0; }

}  // namespace console::keyboard
