// The diff renderer: what turns one 80x25 frame into another on the other side, as cursor moves,
// SGR colour changes and glyphs. One renderer, two glyph encoders: UTF-8 for a host terminal, raw
// CP437 for a byte stream to an ANSI terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace console::render {

// The colours a host terminal is sent.
enum class Palette {
  mono,      // no colour at all: bright foreground as bold, a coloured background as reverse
  ansi16,    // SGR 30-37, 90-97 and 40-47, in whatever shades the terminal's theme gives them
  fixed256,  // the nearest colours of the fixed part of the 256-colour palette (16-255)
  rgb,       // the exact CGA palette as 24-bit colour
};

// How glyphs are sent: UTF-8 (a host terminal), the raw CP437 bytes (a byte stream), or one 7-bit
// byte each, lines in the DEC special graphics set (a host terminal that is not UTF-8).
enum class Glyphs { utf8, cp437, dec };

// How the other side takes colours and glyphs.
struct Profile {
  Glyphs glyphs = Glyphs::utf8;
  Palette palette = Palette::ansi16;  // host only
  bool bright_as_bold = false;  // bright foreground as "1;3x" (ANSI.SYS) instead of 90-97
  bool skip_bottom_right = false;  // never draw row 25 column 80 (it would scroll an ANSI.SYS)
  // Host only: cells are compared by how they look (a blank shows only its background), the
  // rest of a row that becomes blank is erased (the terminal erases with the pen's background),
  // and cursor moves are the shortest of every form the terminal knows.
  bool lean = false;
  // The terminal erases in the pen's background (BCE): erases may draw coloured blanks.
  bool background_erase = true;
  // The DOS screen's right edge is the terminal's: EL erases to it. Elsewhere ECH erases the
  // cells counted, leaving what lies right of the screen alone.
  bool right_edge = false;
  // The screen fills the terminal's width from its top row: ED 1 erases only the screen.
  bool erase_above = false;
  int rows = kRows;          // rows drawn (24 when one row of the screen is left out)
  int origin_row = 0;        // where row 1 column 1 of the DOS screen is, less one
  int origin_col = 0;
};

// A host terminal (xterm and its kin) with `palette`, the DOS screen at an offset.
Profile host_profile(Palette palette, int origin_row = 0, int origin_col = 0,
                     Glyphs glyphs = Glyphs::utf8);
// A byte stream to an ANSI.SYS-style terminal.
Profile stream_profile();

// What is known of the other side's cursor and pen. Zero rows and columns, or a negative
// attribute, mean "not known": the next move or colour is then sent in full.
struct Pen {
  int row = 0, col = 0;
  int attr = -1;
  bool cursor_known() const { return row > 0 && col > 0; }
};

// The CGA palette, as 0xRRGGBB, by DOS colour number.
extern const uint32_t kCgaPalette[16];

// The colours of the 256-colour palette's fixed part, 16-255 (the 6x6x6 cube, then the grey
// ramp), as 0xRRGGBB.
uint32_t xterm256_rgb(int index);

// The index 16-255 nearest to each CGA colour (squared distance in RGB), by DOS colour number.
extern const uint8_t kCga256[16];

// The SGR parameters ("0;1;34" and the like, no ESC [ or m) that turn pen `from` (negative: not
// known) into attribute `to`; empty when nothing changes.
std::string sgr_params(const Profile& p, int from, uint8_t to);

// The byte a cell's character is sent as: the byte stream cannot carry the bytes its receiver
// acts on (NUL, BEL, BS, TAB, LF, VT, FF, CR, SO, SI, ESC), so those go as a printable look-alike;
// UTF-8 sends them all as their glyphs.
uint8_t sendable(const Profile& p, uint8_t ch);

// True when the other side, showing `shown`, already shows `want` as far as it can.
bool same_cell(const Profile& p, const Cell& shown, const Cell& want);

// Appends what turns `shown` into `want` on the other side, starting from `pen` and keeping it
// up to date. `full` sends every cell, as after the screen was cleared. Returns the number of
// cells sent or erased.
int draw_cells(const Profile& p, const Grid& shown, const Grid& want, bool full, Pen& pen,
               std::string& out);

// Appends a cursor move to `row`, `col` (DOS screen coordinates) unless the cursor is there.
void move_cursor(const Profile& p, int row, int col, Pen& pen, std::string& out);

// Appends an SGR change to `attr` unless the pen has it.
void set_attr(const Profile& p, uint8_t attr, Pen& pen, std::string& out);

// Appends the glyph of `ch`, as the profile encodes it (in the DEC set: switched back to ASCII
// after it).
void append_glyph(const Profile& p, uint8_t ch, std::string& out);

}  // namespace console::render
