// The key sequences terminals send and the DOS scan codes they stand for, all from tables.
#include "console/key_sequences.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "console/dos.h"

namespace console {
namespace {

// ============================================================================================
// The keys and their DOS scan codes
// ============================================================================================

enum class Key : uint8_t {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pgup, left, right, end, down, pgdn, ins, del,
  backtab,  // Shift-Tab
};

// Modifier bits, as xterm counts them in its "1;m" parameter (m - 1).
constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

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
uint8_t scan_code(Key key, uint8_t mods) {
  const ScanCodes& c = kScanCodes[static_cast<size_t>(key)];
  if (mods & (kAlt | kMeta)) return c.alt;
  if (mods & kCtrl) return c.ctrl;
  if (mods & kShift) return c.shift;
  return c.plain;
}

// ============================================================================================
// The sequences terminals send
// ============================================================================================

// One form of a key as it arrives after ESC, with any "1;m" modifier parameter taken out (see
// canonical_form), and the modifiers the form itself stands for.
struct Sequence {
  std::string_view form;
  Key key;
  uint8_t mods = 0;
};

constexpr Sequence kSequences[] = {
    // Cursor keys: xterm and the Linux console in normal mode, then application mode (SS3).
    {"[A", Key::up}, {"[B", Key::down}, {"[C", Key::right}, {"[D", Key::left},
    {"[H", Key::home}, {"[F", Key::end},
    {"OA", Key::up}, {"OB", Key::down}, {"OC", Key::right}, {"OD", Key::left},
    {"OH", Key::home}, {"OF", Key::end},
    // rxvt: Shift with the arrows in CSI, Ctrl with them in SS3, lower case.
    {"[a", Key::up, kShift}, {"[b", Key::down, kShift},
    {"[c", Key::right, kShift}, {"[d", Key::left, kShift},
    {"Oa", Key::up, kCtrl}, {"Ob", Key::down, kCtrl},
    {"Oc", Key::right, kCtrl}, {"Od", Key::left, kCtrl},
    // F1-F4: xterm (SS3, and CSI when modified).
    {"OP", Key::f1}, {"OQ", Key::f2}, {"OR", Key::f3}, {"OS", Key::f4},
    {"[P", Key::f1}, {"[Q", Key::f2}, {"[R", Key::f3}, {"[S", Key::f4},
    // F1-F5: the Linux console.
    {"[[A", Key::f1}, {"[[B", Key::f2}, {"[[C", Key::f3}, {"[[D", Key::f4}, {"[[E", Key::f5},
    // The editing block, VT220 style (Find and Select stand for Home and End), and rxvt's
    // Home and End.
    {"[1~", Key::home}, {"[2~", Key::ins}, {"[3~", Key::del}, {"[4~", Key::end},
    {"[5~", Key::pgup}, {"[6~", Key::pgdn}, {"[7~", Key::home}, {"[8~", Key::end},
    // Function keys, VT220 style: F1-F4 as 11-14 (VT220, rxvt, PuTTY), F5-F12 everywhere.
    {"[11~", Key::f1}, {"[12~", Key::f2}, {"[13~", Key::f3}, {"[14~", Key::f4},
    {"[15~", Key::f5}, {"[17~", Key::f6}, {"[18~", Key::f7}, {"[19~", Key::f8},
    {"[20~", Key::f9}, {"[21~", Key::f10}, {"[23~", Key::f11}, {"[24~", Key::f12},
    // rxvt's Shift-F3 to Shift-F10 (its Shift-F1 and Shift-F2 are the codes of F11 and F12).
    {"[25~", Key::f3, kShift}, {"[26~", Key::f4, kShift}, {"[28~", Key::f5, kShift},
    {"[29~", Key::f6, kShift}, {"[31~", Key::f7, kShift}, {"[32~", Key::f8, kShift},
    {"[33~", Key::f9, kShift}, {"[34~", Key::f10, kShift},
    // Shift-Tab, as xterm and its kin send it.
    {"[Z", Key::backtab},
};

// The keypad in application mode (ESC O and a letter): keys that read as plain bytes.
constexpr std::string_view kKeypadFinals = "MjklmnopqrstuvwxyX";
constexpr std::string_view kKeypadBytes = "\r*+,-./0123456789=";

// rxvt marks modifiers in the final byte of the VT220 forms instead of a parameter.
struct FinalModifier {
  char final_byte;
  uint8_t mods;
};
constexpr FinalModifier kFinalModifiers[] = {
    {'~', 0}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift},
};

// ============================================================================================
// Alt with a key: ESC and the key's byte
// ============================================================================================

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

// ============================================================================================
// Reading a sequence
// ============================================================================================

// Splits "n;m" into numbers; nullopt when it holds anything but digits and ';'.
std::optional<std::vector<int>> parse_params(std::string_view params) {
  std::vector<int> out;
  if (params.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t end = params.find(';', start);
    std::string_view part = params.substr(start, end == std::string_view::npos ? end : end - start);
    int value = 0;
    if (!part.empty()) {
      auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    }
    out.push_back(value);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Modifier bits of xterm's parameter m (1 or missing: none).
uint8_t modifier_bits(int m) { return m >= 2 && m <= 16 ? static_cast<uint8_t>(m - 1) : 0; }

static_assert(kAlt == kAltHeld);

}  // namespace

std::optional<uint8_t> look_up_sequence(std::string_view seq, uint8_t extra_mods) {
  if (seq.size() < 2) return std::nullopt;
  char intro = seq[0];  // '[' or 'O'
  char final_byte = seq.back();
  std::string_view body = seq.substr(1, seq.size() - 2);
  std::string form;
  uint8_t mods = extra_mods;
  if (intro == '[' && !body.empty() && body[0] == '[') {
    form = std::string(seq);  // Linux console F1-F5: nothing to take out
  } else {
    auto params = parse_params(body);
    if (!params) return std::nullopt;
    const FinalModifier* tilde = nullptr;
    for (const FinalModifier& f : kFinalModifiers)
      if (f.final_byte == final_byte) tilde = &f;
    if (intro == '[' && tilde) {
      // VT220 form: ESC [ n ~, ESC [ n ; m ~, or rxvt's ESC [ n $ / ^ / @.
      if (params->empty() || params->size() > 2) return std::nullopt;
      if (params->size() == 2) mods |= modifier_bits((*params)[1]);
      mods |= tilde->mods;
      form = "[" + std::to_string((*params)[0]) + "~";
    } else if (intro == '[') {
      // xterm form: ESC [ X or ESC [ 1 ; m X.
      if (params->size() == 2 && ((*params)[0] == 1 || body[0] == ';')) {
        mods |= modifier_bits((*params)[1]);
      } else if (!params->empty()) {
        return std::nullopt;
      }
      form = std::string("[") + final_byte;
    } else {
      // SS3: ESC O X, or the older modified ESC O m X.
      if (params->size() > 2) return std::nullopt;
      if (!params->empty()) mods |= modifier_bits(params->back());
      form = std::string("O") + final_byte;
    }
  }
  for (const Sequence& s : kSequences)
    if (s.form == form) return scan_code(s.key, mods | s.mods);
  return std::nullopt;
}

uint8_t alt_code(uint8_t byte) { return byte < 128 ? kAltCodes[byte] : 0; }

std::optional<uint8_t> keypad_byte(char final_byte) {
  const size_t at = kKeypadFinals.find(final_byte);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<uint8_t>(kKeypadBytes[at]);
}

}  // namespace console
