// What the magazine knows of a screen it shows, for a reader who hears the screen rather than
// sees it: the words of a picture, the entries of a menu, where a page stands, the keys that do
// something there. The magazine's side makes the note; the plain-lines output path says it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  std::string hidden;               // a row not to say: the prompt as drawn, said as `keys`
  std::vector<Entry> entries;       // a menu's entries, each "A  Announcements"
  std::string keys;                 // said last: the keys that do something here
  bool any_key = false;             // the screen waits for any key: "Any key goes on."
};

// Makes the note for a screen about to be shown, from its bytes.
using Describe = std::function<ScreenNote(std::string_view screen)>;

}  // namespace console
