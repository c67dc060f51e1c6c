// How the magazine draws its screens, for plain lines (console/screen_note.h): its key markers
// ("<A>nnouncements"), the entries it greys out, its rules, and the forms it prints that a speech
// engine would misread ("<A>" as the article, "Vol.3 No.12" as "vol dot three").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/screen_note.h"

namespace shell {

// The reading handed to the console at start.
console::Reading screen_reading();

// The length of the key marker "<X>" (1 to 3 capitals or digits in angle brackets) at the front
// of `text`, or 0.
size_t marker_length(std::string_view text);

// `line` in the words a speech engine says right: "<A>-<F>" as "A-to-F", a marker starting a
// line or a column as its key and a colon ("<A> Lisbon" is "A: Lisbon", "<R>eturn" "R: Return"),
// one inside a sentence as its key alone, ESC as Escape, "Vol.3 No.12" as "Volume 3, Number
// 12", a heading between dashes ("--- The Year ---") as the heading alone.
std::string spoken(std::string_view line);

}  // namespace shell
