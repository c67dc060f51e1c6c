// Key records (the Windows console's keyboard events) as the key bytes a DOS program reads: 0 and
// the scan code for the extended keys and the Alt chords, CP437 for characters. Pure: a table test
// holds it against the PC's codes on every system.
#pragma once

#include <string>

#include "platform/terminal.h"

namespace console {

// The DOS key bytes `record` types (its repeats included); "" for a key that types nothing (a
// release, Shift alone, a character CP437 has no glyph for).
std::string dos_key_bytes(const platform::KeyRecord& record);

}  // namespace console
