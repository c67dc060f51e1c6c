// The PC keyboard's scan codes as a DOS program reads them after the 0 byte: every extended key
// plain and with Shift, Ctrl or Alt held, and the Alt chords of the typing keys. The key decoder
// and the console's key records both read them from here.
#pragma once

#include <cstdint>

namespace console::keyboard {

enum class Key : uint8_t {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pgup, left, right, end, down, pgdn, ins, del,
  backtab,  // Shift-Tab
};

// Modifier bits, as xterm counts them in its "1;m" parameter (m - 1).
inline constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// The scan code of `key` with `mods` held; Alt wins over Ctrl, Ctrl over Shift, as in the BIOS.
uint8_t scan_code(Key key, uint8_t mods);

// The Alt scan code of the byte `byte` (a letter in either case, a digit, punctuation, Backspace,
// Tab, Enter; shifted symbols share their key's code); 0 when it has none.
uint8_t alt_code(uint8_t byte);

}  // namespace console::keyboard
