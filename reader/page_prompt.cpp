// The page prompt: one key in, one page move out.
#include "console/console.h"
#include "console/dos.h"
#include "popups/help.h"
#include "reader/reading.h"
#include "reader/search.h"

namespace reader {
namespace {

using console::dos::kEsc;

// Cursor-block keys act as the letter keys they stand for.
uint8_t letter_for_scan_code(uint8_t code) {
  switch (code) {
    case popups::kPgUp: return 'U';
    case popups::kPgDn: return 'D';
    case popups::kHome: return 'B';
    case popups::kEnd: return 'L';
    default: return 0;
  }
}

}  // namespace

int16_t page_prompt(int16_t page, int16_t count) {
  console::show_text(kPagePrompt);
  for (;;) {
    console::flush_typeahead();
    uint8_t key = console::read_key();
    if (key == kEsc) return kLeave;
    if (key == 0) {
      uint8_t code = popups::extended_key(2);
      if (code == popups::kF2) return kSave;
      if (code == popups::kF3) search_window();  // puts the page and the prompt back as they were
      key = letter_for_scan_code(code);
    }
    switch (key) {
      case 'D': case 'd': return static_cast<int16_t>(page + 1);
      case 'U': case 'u': return page > 0 ? static_cast<int16_t>(page - 1) : int16_t{0};
      case 'B': case 'b': return 0;
      case 'L': case 'l': return static_cast<int16_t>(count - 1);
      default: break;  // ignored: wait again without reprinting the prompt
    }
  }
}

}  // namespace reader
