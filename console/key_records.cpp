// Key records to DOS key bytes, from the scan code tables.
#include "console/key_records.h"

#include <optional>

#include "console/cp437.h"
#include "console/scan_codes.h"

namespace console {
namespace {

using keyboard::Key;
namespace vk = platform::vk;
namespace control = platform::control;

// The extended keys by their virtual key code.
struct Extended {
  uint16_t virtual_key;
  Key key;
};
constexpr Extended kExtended[] = {
    {vk::kHome, Key::home},  {vk::kUp, Key::up},       {vk::kPrior, Key::pgup},
    {vk::kLeft, Key::left},  {vk::kRight, Key::right}, {vk::kEnd, Key::end},
    {vk::kDown, Key::down},  {vk::kNext, Key::pgdn},   {vk::kInsert, Key::ins},
    {vk::kDelete, Key::del},
};

std::optional<Key> extended_key(const platform::KeyRecord& r, uint8_t mods) {
  if (r.virtual_key >= vk::kF1 && r.virtual_key <= vk::kF12)
    return static_cast<Key>(static_cast<int>(Key::f1) + (r.virtual_key - vk::kF1));
  for (const Extended& e : kExtended)
    if (e.virtual_key == r.virtual_key) return e.key;
  if (r.virtual_key == vk::kTab && (mods & keyboard::kShift)) return Key::backtab;
  return std::nullopt;
}

uint8_t modifiers(uint32_t held) {
  uint8_t mods = 0;
  if (held & control::kShift) mods |= keyboard::kShift;
  if (held & (control::kLeftCtrl | control::kRightCtrl)) mods |= keyboard::kCtrl;
  if (held & (control::kLeftAlt | control::kRightAlt)) mods |= keyboard::kAlt;
  return mods;
}

// A character as the byte DOS reads: ASCII (control bytes too) as it is, the rest in CP437.
std::string character(char16_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (std::optional<uint8_t> b = unicode_to_cp437(c)) return std::string(1, static_cast<char>(*b));
  return "";
}

// The byte an Alt chord is looked up by: the key's letter or digit, else what it types.
uint8_t chord_byte(const platform::KeyRecord& r) {
  const uint16_t v = r.virtual_key;
  if ((v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9')) return static_cast<uint8_t>(v);
  return r.unicode < 0x80 ? static_cast<uint8_t>(r.unicode) : 0;
}

// What one press of the key types.
std::string one_press(const platform::KeyRecord& r) {
  const uint8_t mods = modifiers(r.control);
  if (std::optional<Key> key = extended_key(r, mods))
    return std::string{'\0', static_cast<char>(keyboard::scan_code(*key, mods))};
  const bool alt = mods & keyboard::kAlt, ctrl = mods & keyboard::kCtrl;
  // Ctrl and Alt together with a character is AltGr typing it (an '@' on many keyboards).
  const bool alt_gr = alt && ctrl && r.unicode >= 0x20;
  if (alt && !alt_gr) {
    const uint8_t code = keyboard::alt_code(chord_byte(r));
    return code ? std::string{'\0', static_cast<char>(code)} : "";
  }
  if (r.unicode != 0) return character(r.unicode);
  switch (r.virtual_key) {  // consoles that give these keys no character
    case vk::kReturn: return "\r";
    case vk::kBack: return "\b";
    case vk::kEscape: return "\x1B";
    case vk::kTab: return "\t";
    default: return "";
  }
}

}  // namespace

std::string dos_key_bytes(const platform::KeyRecord& record) {
  // A character typed on the keypad with Alt held arrives as Alt is let go.
  if (!record.down)
    return record.virtual_key == vk::kMenu && record.unicode ? character(record.unicode) : "";
  const std::string one = one_press(record);
  std::string out;
  for (int i = 0; i < (record.repeat > 0 ? record.repeat : 1); ++i) out += one;
  return out;
}

}  // namespace console
