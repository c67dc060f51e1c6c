// A screen's end state as ANSI art.
#include "edition/ansi_screen.h"

#include "console/cp437.h"
#include "console/dos.h"

namespace edition {
namespace {

using console::dos::kAnsiColour;
using console::dos::kLineEnd;

// The byte a cell is stored as: the few bytes a viewer or DOS's TYPE acts on instead of drawing
// (BEL, BS, TAB, LF, CR, the end-of-file byte, ESC) become a look-alike; NUL a blank.
uint8_t stored_byte(uint8_t ch) {
  bool acted_on = ch == 0 || (ch >= 7 && ch <= 10) || ch == 13 || ch == 26 || ch == 27;
  return acted_on ? console::look_alike(ch) : ch;
}

// The whole SGR for `attr`, from a reset, so that no viewer has to remember what came before.
std::string full_sgr(uint8_t attr) {
  std::string s = "\x1B[0";
  if (attr & 0x08) s += ";1";
  if (attr & 0x80) s += ";5";
  s += ";3" + std::to_string(kAnsiColour[attr & 7]);
  s += ";4" + std::to_string(kAnsiColour[(attr >> 4) & 7]);
  return s + "m";
}

// A cell that looks like an untouched one: a blank on black.
bool blank(const console::Cell& c) { return (c.ch == ' ' || c.ch == 0) && (c.attr & 0x70) == 0; }

}  // namespace

std::string ansi_screen(const console::ScreenModel& screen) {
  // The home too: `cat` in a terminal like xterm, which keeps the cursor on a clear.
  std::string out = "\x1B[0m\x1B[2J\x1B[H";
  int pen = console::kDefaultAttr;
  for (int row = 1; row <= console::kRows; ++row) {
    int width = console::kCols;
    while (width > 0 && blank(screen.cell(row, width))) --width;
    if (row == console::kRows && width == 0) width = 1;
    for (int col = 1; col <= width; ++col) {
      const console::Cell& c = screen.cell(row, col);
      if (c.attr != pen) {
        out += full_sgr(c.attr);
        pen = c.attr;
      }
      out += static_cast<char>(stored_byte(c.ch));
    }
    if (width < console::kCols && row < console::kRows) out += kLineEnd;
  }
  if (pen != console::kDefaultAttr) out += "\x1B[0m";
  return out;
}

}  // namespace edition
