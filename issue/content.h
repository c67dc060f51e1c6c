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

// Bulletins.
extern const Article announcements;
extern const Article newsstand_news;

// Sections.
extern const Section bbs_newsstand_ads;
extern const Section editors_corner;
extern const Section fillers_travel;
extern const Section fillers_travel_submenu;
extern const Section humor_and_fun;
extern const Section roundabout;
extern const Section some_reviews;
extern const Section views_and_news;
extern const Section writers_block;

// Page One's entries in screen order (Quit and the unlisted instant quit are not entries).
extern const PageOneEntry page_one_entries[];
extern const int page_one_entry_count;

}  // namespace issue
