// The 80x25 screen on a terminal of 24 rows: one row of it is left out, the one whose loss shows
// least (a blank row where there is one, and not the cursor's), and the rest close up over it.
#pragma once

#include "console/screen_model.h"

namespace console::fit {

// What leaving out `row` would lose: 0 for a row that shows nothing (blanks on black); else a
// weight in which a letter counts far more than a line or block of art, and art more than a
// coloured blank.
int loss(const Grid& cells, int row);

// The row to leave out of `cells`, the cursor on `cursor_row`: the one that loses least, then one
// the cursor is not on, then the lowest.
int row_to_leave_out(const Grid& cells, int cursor_row);

// `cells` less row `left_out` (1-25): rows 1-24 are the rows shown, row 25 is blank.
Grid without_row(const Grid& cells, int left_out);

// The row of the 24 shown that holds screen row `row`; a cursor on the row left out shows at
// the start of the row that took its place (the last row when it was row 25).
int shown_row(int row, int left_out);

}  // namespace console::fit
