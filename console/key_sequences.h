// The key sequences terminals send and the DOS scan codes they stand for: the tables under the
// key decoder (keys.cpp), which holds the bytes and calls these once a sequence is whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// The modifier bit of Alt, as xterm counts it in its "1;m" parameter (m - 1).
inline constexpr uint8_t kAltHeld = 2;

// The scan code of a whole sequence (the bytes after ESC: "[1;5H", "OP", "[15;2~", "[7^") with
// `extra_mods` held as well; nullopt for a sequence the tables do not hold.
std::optional<uint8_t> look_up_sequence(std::string_view seq, uint8_t extra_mods);

// The Alt scan code of a byte typed with Alt (ESC and the byte), 0 when it has none.
uint8_t alt_code(uint8_t byte);

// The byte a keypad key in application mode reads as (ESC O and `final_byte`), or nullopt when
// `final_byte` is not one of them.
std::optional<uint8_t> keypad_byte(char final_byte);

}  // namespace console
