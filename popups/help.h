// Extended keys and the F1 help window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace popups {

// Scan codes that follow a zero byte.
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF2 = 60;
inline constexpr uint8_t kF3 = 61;  // search
inline constexpr uint8_t kF4 = 62;  // back to the kept reading position
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kPgDn = 81;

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
