// The SAUCE record: the 128-byte trailer after an end-of-file byte that ANSI viewers read for a
// picture's title, author, size and rendering hints.
#pragma once

#include <cstdint>
#include <string>

namespace edition {

struct SauceFields {
  std::string title;   // CP437, at most 35 bytes (cut if longer), padded with spaces
  std::string author;  // at most 20
  std::string group;   // at most 20
  std::string date;    // CCYYMMDD
  uint32_t file_size = 0;  // the bytes before the end-of-file byte
  uint8_t data_type = 1;   // character
  uint8_t file_type = 1;   // ANSi
  uint16_t tinfo[4] = {80, 25, 0, 0};  // for ANSi: columns, lines
  uint8_t comments = 0;
  uint8_t flags = 0;       // ANSiFlags: bit 0 non-blink, bits 1-2 letter spacing, 3-4 aspect
  std::string font;        // TInfoS, at most 22 bytes, padded with NULs
};

// ANSiFlags letter spacing "10": 9-pixel cells, as the VGA text screen draws them.
inline constexpr uint8_t kNinePixelSpacing = 0x04;

inline constexpr size_t kSauceSize = 128;

// The 128 bytes of the record ("SAUCE00" and the fields, numbers little-endian).
std::string sauce_record(const SauceFields& f);

}  // namespace edition
