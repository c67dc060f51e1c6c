// The quick-mode switch and the menu key lookups.
#include "issue/keys.h"

namespace issue {

// Turns a typed key into a menu or Page One entry by scanning its table in order, the first match
// winning.
int16_t quick_mode = 0;

const MenuItem* find_item(const Section& section, uint8_t key) {
  // Only the typed key is folded, so an item stored under 'a' would never match.
  for (int i = 0; i < section.item_count; ++i)
    if (static_cast<uint8_t>(section.items[i].key) == upper_key(key)) return &section.items[i];
  return nullptr;
}

const PageOneEntry* find_entry(uint8_t key) {
  for (int i = 0; i < page_one_entry_count; ++i)
    if (upper_key(key) == static_cast<uint8_t>(page_one_entries[i].key)) return &page_one_entries[i];
  return nullptr;
}

}  // namespace issue
