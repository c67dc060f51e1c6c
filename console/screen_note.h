// What the magazine knows of a screen it shows, for a reader who hears the screen rather than
// sees it: the words of a picture, the entries of a menu, where a page stands, the keys that do
// something there; and how its screens are drawn (its key markers, the entries it greys out, its
// rules, the forms it prints that are said otherwise). The magazine's side makes both; the
// plain-lines output path says them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

namespace console {

// All texts CP437, as the screens are.
struct ScreenNote {
  struct Entry {
    std::string key;   // "A", "ESC"
    std::string word;  // the entry's whole word: "Announcements"
  };
  bool known = false;               // false: nothing is known, the screen is read as it shows
  std::vector<std::string> words;   // said first: a picture's words, where a page stands
  bool rows = false;                // then the screen's own rows (a page of text)
  // How each of those rows reads, a mark a screen row from the top, where the content says:
  // 'P' begins a paragraph and 'p' goes on with it, '+' goes on with the row above as the
  // screen wrapped it (a line wider than the screen), 'L' a line of its own (verse, a list),
  // 'F' a row kept as it is (a table), 'C' centred, 'H' a heading, 'R' a rule (not said), ' '
  // blank. Rows past its end read as a screen's rows do; empty, every row reads so.
  std::string layout;
  bool goes_on = false;             // the page's last paragraph goes on on the next page
  std::vector<std::string> hidden;  // rows not to say: the prompt as drawn, said as `keys`,
                                    // and what `words` said already (a title, a byline)
  std::vector<Entry> entries;       // a menu's entries, each "A: Announcements."
  std::string keys;                 // said last: the keys that do something here
};

// How the magazine's screens are drawn, where plain lines read them otherwise than as glyphs.
// Every member may be null: nothing of that kind is drawn.
struct Reading {
  // The length of the key marker at the front of `text` ("<A>nnouncements" gives 3), or 0.
  size_t (*marker)(std::string_view text) = nullptr;
  // How many cells from column `col` of `row` are left unsaid (an entry greyed out, which cannot
  // be chosen on this screen), or 0.
  int (*unsaid)(const Grid& cells, int row, int col) = nullptr;
  // Whether columns `first` to `last` of `row` draw a rule, which reads as nothing.
  bool (*rule)(const Grid& cells, int row, int first, int last) = nullptr;
  // A line as a speech engine is to say it: the magazine's printed forms spelled out ("<A>" as
  // the letter, "Vol.3 No.12" as words). UTF-8 or ASCII in, the same out.
  std::string (*spoken)(std::string_view line) = nullptr;
};

// Makes the note for a screen about to be shown, or a pop-up's text about to be written, from
// its bytes; a note that is not `known` says nothing.
using Describe = std::function<ScreenNote(std::string_view screen)>;

}  // namespace console
