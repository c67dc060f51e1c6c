// The issue's texts and catalogue. The tables are generated at build time from issue/content/ and
// are constant for the whole run.
#pragma once

#include <cstdint>

namespace issue {

// One complete text shown unchanged: CP437 bytes with ANSI sequences, ending in a NUL.
using Screen = const char*;

// An ordered list of pages. `count` is kept with the table and equals its length (at least 1).
// An article's pages as one block of text, each page ending in its NUL, and where each begins:
// two pointers an article rather than one a page for the loader to patch at start-up.
struct PageList {
  const char* text;
  const uint32_t* starts;
  Screen operator[](int i) const { return text + starts[i]; }
};

struct Article {
  PageList pages;
  int16_t count;
  const char* title;
};

enum class ItemKind : uint8_t { article, single_screen, submenu };

struct Section;

// One entry of a section menu. Exactly one target is set, the one `kind` names.
struct MenuItem {
  char key;  // upper-case letter; lower case is accepted as the same key
  ItemKind kind;
  const Article* article;
  Screen screen;
  const Section* submenu;
  const char* title;  // what the menu box shows (CP437)
};

struct Section {
  Screen menu;
  const MenuItem* items;
  int item_count;
  const char* name;
};

// A Page One entry: a bulletin or a section.
struct PageOneEntry {
  char key;
  const Article* bulletin;  // set for Announcements and NewsStand News
  const Section* section;   // set for the eight sections
};

// Fixed screens.
extern const Screen opening_screen_1;
extern const Screen opening_screen_2;
extern const Screen page_one;
extern const Screen closing_screen_1;
extern const Screen closing_screen_2;
extern const Screen closing_screen_3;
inline constexpr const char* attribute_reset = "\x1B[0;m";

// Page One's entries in screen order (Quit and the unlisted instant quit are not entries).
extern const PageOneEntry page_one_entries[];
extern const int page_one_entry_count;

}  // namespace issue

// The bulletins and sections by their IDs, declared by the generated issue/sections.h, so that
// adding one is an edit of the catalogue alone (the program reaches them through Page One's
// entries). The content compiler, which writes that header, builds without it.
#if __has_include("issue/sections.h")
#include "issue/sections.h"
#endif
