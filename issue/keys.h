// The small facts every menu and reading loop of the magazine shares, kept below them all: the
// quick-mode switch and the way a typed key picks a menu entry.
#pragma once

#include <cstdint>

#include "issue/content.h"

namespace issue {

// 1 when the issue was started with "/0": no opening screens, no first two closing screens, and
// every function and cursor-block key switched off. Set once by the shell as the magazine starts.
extern int16_t quick_mode;

// A menu key in upper case: letters are accepted in either case.
inline uint8_t upper_key(uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - ('a' - 'A')) : key;
}

// The item of `section` whose key is `key` in either case, or nullptr.
const MenuItem* find_item(const Section& section, uint8_t key);

// The Page One entry whose key is `key` in either case, or nullptr.
const PageOneEntry* find_entry(uint8_t key);

}  // namespace issue
