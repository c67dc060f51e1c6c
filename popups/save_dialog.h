// The save dialog, the notice that bulletins cannot be saved, and the report of a failed save.
#pragma once

namespace popups {

// The longest file name the dialog takes (its field holds 60 bytes with the terminating NUL).
inline constexpr int kMaxNameLength = 59;

// Asks for a file name, creates the file and writes its header. Returns 0 when the save file is
// open and ready for the pages, 1 when the reader aborted with ESC or the file failed to open, 2
// when this session offers no saves (the reader was told so and goes on where they were).
int save_dialog();

// Explains that bulletins cannot be saved, until a key is pressed.
void save_notice();

// Tells the reader, in the dialog's box, that writing the file named in the last dialog failed,
// and waits for a key.
void save_failed();

}  // namespace popups
