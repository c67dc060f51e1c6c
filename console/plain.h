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
#include "console/screen_note.h"
#include "console/types.h"

namespace console {

struct PlainOptions {
  bool ascii = false;  // 7-bit ASCII, letters transliterated, rather than UTF-8
  bool crlf = false;   // lines end in CR LF (a pipe or socket); LF on a terminal, which adds the CR
};

// The plain-lines output path. What it writes at each wait for a key:
// - a new screen (the model counted a clear since the last wait): what the magazine's note on it
//   says (a picture's words, a menu's entries "A: Announcements.", where a page stands, then its
//   rows, the keys that do something there), or without a note all its rows and the keys it shows;
// - lines set aside for it (console::aside: a save done, a search's hit), before the screen;
// - the screen it was before a pop-up, given back: only the keys line;
// - a pop-up the magazine has a note on (the help): the note's words; another pop-up or change on
//   the same screen: the changed stretch of each changed row, widened to whole words (so a
//   window reads as its own text, not the page beside it);
// - keys typed into a field (the save dialog's name) echoed on one line as typed, BS as "\b \b".
// Each of those but the echo starts with an empty line. Every line but the echo ends as a
// sentence, in the forms the magazine's Reading says aloud, so that a speech engine pauses after
// each and no line runs into the next. A screen put back that was heard before with a pop-up over
// it (the search's hits) reads as that pop-up. Each present() is one call of `write` (nothing when
// nothing changed); no ESC byte is ever written.
std::unique_ptr<Output> make_plain_output(Writer write, PlainOptions options);

namespace plain {

// Glyphs that only draw art: the shades, box-drawing and block characters of CP437 (B0-DF).
bool is_art(uint8_t ch);

// The text a CP437 glyph reads as: its UTF-8 form, or in ASCII its transliteration ("e" for e
// acute, "1/2" for the half, "" for pictograms with no ASCII sense). NUL and 255 read as a blank.
std::string_view glyph_text(uint8_t ch, bool ascii);

// The text of columns `first` to `last` (1-based, inclusive) of `row`: art left out, and with it
// what the reading leaves unsaid (an entry greyed out) and a rule it knows; where something left
// out stood between two words, one space. Trailing blanks dropped; leading blanks too when
// something was left out (`left_out` tells) or the row shows key markers, so menus and framed
// rows read flush left. On a row with art, a marked entry after another begins a line of its
// own: '\n' in the text.
struct RowText {
  std::string text;
  bool left_out = false;
};
RowText row_text(const Grid& cells, int row, int first, int last, bool ascii, const Reading& reading);

// A whole screen as lines: rows top to bottom, a row of nothing but art gives no line, runs of
// blank rows become one empty line, blank rows at the top and the bottom are dropped; letter-
// spaced words are joined; a row set in the middle or to the right loses its leading blanks,
// other indentation stays.
std::vector<std::string> screen_lines(const Grid& cells, bool ascii, const Reading& reading);

// What changed from `before` to `now` on the same screen: for each row where a glyph changed,
// the stretch from the first to the last changed column, widened to whole words, as row_text
// with blanks trimmed on both sides; rows whose stretch reads as nothing give no line.
std::vector<std::string> changed_lines(const Grid& before, const Grid& now, bool ascii,
                                       const Reading& reading);

// Letter-spaced words as words, which a screen reader would otherwise spell: "T h e   B B S"
// becomes "The BBS" (at least two single blanks inside the run; up to four blanks between words).
std::string join_spaced_letters(std::string_view text);

// The keys a text shows by the reading's markers: "<A>nnouncements" gives "A".
std::vector<std::string> markers(std::string_view text, const Reading& reading);

// "Keys: A, N, B." for the markers of `lines` in order, each once; "" when there are none.
std::string keys_line(const std::vector<std::string>& lines, const Reading& reading);

// A page's rows as the content lays them out (`marks`: ScreenNote::layout): each paragraph one
// line, a row that goes on as the screen wrapped it joined without a blank, lines, headings and
// kept rows lines of their own (only kept rows with their indentation), rules left out,
// runs of blank rows one empty line. When the page's last paragraph `goes_on` on the next page
// in the middle of a sentence, it ends in "...". A line of verse whose sentence goes on in the
// next ends in a comma.
std::vector<std::string> laid_out_lines(const Grid& cells, bool ascii, const Reading& reading,
                                        std::string_view marks, bool goes_on = false);

// Lines of a window as sentences: a line without an end goes on in the next when that one starts
// in small letters or the line ends in "and" or "or" ("Sorry, Quillpost Magazine" and "cannot
// open x" are one sentence).
std::vector<std::string> sentences_over_lines(const std::vector<std::string>& lines);

// `line` as a sentence a speech engine ends: columns set apart by gaps of `gap` blanks or more
// become sentences of their own, and a full stop goes after a last word that has no end (a colon,
// which leads to a list or a field, is one, and so is a comma, which ends a line of verse with a
// pause).
std::string sentence(std::string_view line, size_t gap = 3);

}  // namespace plain
}  // namespace console
