// The words a listener hears for a picture of the issue: what it shows, in reading order, for a
// reader who cannot see it (plain lines, a screen reader, the web edition's art). Every picture,
// Page One and the section menus have them; the content compiler fails without them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "issue/content.h"

namespace issue {

// The words for `screen` (CP437, one spoken line per '\n'), or nullptr when it is not a picture
// or a menu of the issue (an article page, say).
const char* picture_text(Screen screen);

// --- the generated table (picture_texts.cpp) ----------------------------------------------------

// A screen's words, found by the hash of its bytes: a lookup needs no pointer into the other
// generated tables, so it serves every screen the issue holds, whoever shows it.
struct PictureText {
  uint64_t hash;  // screen_hash of the screen's bytes
  const char* text;
};

extern const PictureText picture_texts[];  // ascending by hash
extern const int picture_text_count;

// FNV-1a of the bytes: computed on the screens by the content compiler and again here.
constexpr uint64_t screen_hash(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

// The entry of `table` (ascending by hash, `count` long) for `screen`, or nullptr.
template <class Entry>
const Entry* find_by_hash(const Entry* table, int count, Screen screen) {
  if (!screen) return nullptr;
  uint64_t hash = screen_hash(screen);
  const Entry* end = table + count;
  const Entry* found = std::lower_bound(table, end, hash,
                                        [](const Entry& e, uint64_t h) { return e.hash < h; });
  return found != end && found->hash == hash ? found : nullptr;
}

}  // namespace issue
