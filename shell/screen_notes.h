// The magazine's notes on its screens for a reader who hears them (console/screen_note.h): a
// picture's words, a menu's entries, where a page stands and the keys that do something there.
#pragma once

#include <string_view>

#include "console/screen_note.h"

namespace shell {

// The note for the screen with these bytes: one of the screens, found by where its bytes
// are; a screen of no table (the attribute reset, a search result) gets an empty note.
console::ScreenNote describe_screen(std::string_view screen);

}  // namespace shell
