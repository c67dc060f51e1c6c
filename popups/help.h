// Extended keys and the F1 help window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/dos.h"

namespace popups {

// The extended keys the magazine acts on, by the scan codes that follow a zero byte: F1 help,
// F2 save, F3 search, F4 back to the kept reading position, and the cursor-block keys.
using console::dos::scan::kEnd;
using console::dos::scan::kF1;
using console::dos::scan::kF2;
using console::dos::scan::kF3;
using console::dos::scan::kF4;
using console::dos::scan::kHome;
using console::dos::scan::kPgDn;
using console::dos::scan::kPgUp;

// What extended_key answers in quick mode, where every extended key is switched off.
inline constexpr uint8_t kSwallowed = 32;

// Called after a zero byte: reads the scan code that follows. F1 shows help page `help_page`
// (1: Page One, 2: reading and menus) and answers 59; F2, F3, F4, Home, PgUp, End and PgDn answer
// their scan codes (the caller acts on them); anything else answers 0; in quick mode everything
// answers 32.
uint8_t extended_key(int help_page);

// The help window's rows: 17 rows of 49 characters each, CP437.
extern const char* const help_page_1;
extern const char* const help_page_2;

// Where the help window's screen-save buffer comes from (released with delete[]); tests replace
// it to make the request fail. Returns nullptr when there is no memory.
using BufferAllocator = uint8_t* (*)(size_t bytes);
extern BufferAllocator help_buffer_allocator;

}  // namespace popups
