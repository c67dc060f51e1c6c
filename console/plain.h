// Plain lines: the third output path, for screen readers, braille displays and ASCII-only callers.
// No cursor addressing and no colour: each time the program waits for a key, what changed on the
// screen is written as lines of text, the art left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/screen_model.h"
#include "console/types.h"

namespace console {

struct PlainOptions {
  bool ascii = false;  // 7-bit ASCII, letters transliterated, rather than UTF-8
  bool crlf = false;   // lines end in CR LF (a pipe or socket); LF on a terminal, which adds the CR
};

// The plain-lines output path. What it writes at each wait for a key:
// - a new screen (the model counted a clear since the last wait): what the magazine's note on it
//   says (a picture's words, a menu's entries "A  Announcements", where a page stands, then its
//   rows, the keys that do something there, "Any key goes on."), or without a note all its rows;
// - lines set aside for it (console::aside: a save done, a search's hit), before the screen;
// - the screen it was before a pop-up, given back: only the keys line;
// - a pop-up or other change on the same screen: the changed stretch of each changed row, widened
//   to whole words (so a help window reads as its own text, not the page beside it);
// - keys typed into a field (the save dialog's name) echoed on one line as typed, BS as "\b \b".
// Each of those but the echo starts with an empty line, and a whole screen without a note ends
// with a keys line ("Keys: A N B") unless its last line already lists them. A screen put back
// that was heard before with a pop-up over it (the search's hits) reads as that pop-up. Each present()
// is one call of `write` (nothing when nothing changed); no ESC byte is ever written.
std::unique_ptr<Output> make_plain_output(Writer write, PlainOptions options);

namespace plain {

// Glyphs that only draw art: the shades, box-drawing and block characters of CP437 (B0-DF).
bool is_art(uint8_t ch);

// The text a CP437 glyph reads as: its UTF-8 form, or in ASCII its transliteration ("e" for e
// acute, "1/2" for the half, "" for pictograms with no ASCII sense). NUL and 255 read as a blank.
std::string_view glyph_text(uint8_t ch, bool ascii);

// The text of columns `first` to `last` (1-based, inclusive) of `row`: art left out, and with it
// a menu entry drawn in dark grey (one that cannot be chosen on this screen) and a rule drawn with
// one repeated glyph ("=====" alone on its row); where something left out stood between two
// words, one space. Trailing blanks dropped; leading blanks too when something was left out
// (`left_out` tells) or the row shows menu letters, so menus and framed rows read flush left. On
// a row with art, a menu entry "<X>..." after another begins a line of its own: '\n' in the text.
struct RowText {
  std::string text;
  bool left_out = false;
};
RowText row_text(const Grid& cells, int row, int first, int last, bool ascii);

// A whole screen as lines: rows top to bottom, a row of nothing but art gives no line, runs of
// blank rows become one empty line, blank rows at the top and the bottom are dropped; letter-
// spaced words are joined.
std::vector<std::string> screen_lines(const Grid& cells, bool ascii);

// What changed from `before` to `now` on the same screen: for each row where a glyph changed,
// the stretch from the first to the last changed column, widened to whole words, as row_text
// with blanks trimmed on both sides; rows whose stretch reads as nothing give no line.
std::vector<std::string> changed_lines(const Grid& before, const Grid& now, bool ascii);

// Letter-spaced words as words, which a screen reader would otherwise spell: "T h e   B B S"
// becomes "The BBS" (at least two single blanks inside the run; up to four blanks between words).
std::string join_spaced_letters(std::string_view text);

// The keys a text shows as menu letters: "<A>nnouncements" gives "A", "<ESC>Quit" gives "ESC".
std::vector<std::string> markers(std::string_view text);

// "Keys: A N B ..." for the markers of `lines` in order, each once; "" when there are none.
std::string keys_line(const std::vector<std::string>& lines);

}  // namespace plain
}  // namespace console
