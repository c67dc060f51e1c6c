// Start-up, Page One and the closing sequence.
#include "shell/shell.h"

#include "console/console.h"
#include "issue/content.h"
#include "issue/keys.h"
#include "issue/section_menu.h"
#include "popups/help.h"
#include "reader/position.h"
#include "reader/reading.h"
#include "reader/search.h"
#include "shell/screen_notes.h"
#include "shell/screen_reading.h"

namespace shell {

namespace {

// Shows a screen and waits for a fresh key, discarding what was typed while it was drawn.
void show_and_wait_fresh(issue::Screen screen) {
  console::show_screen(screen);
  console::flush_typeahead();
  console::read_key();
}

// Shows a screen and takes the next key, typed ahead or not.
void show_and_wait(issue::Screen screen) {
  console::show_screen(screen);
  console::read_key();
}

// Reads an extended key in a menu: F1's help and F3's search put back what they covered, so the
// menu is not redrawn. Answers the scan code.
uint8_t menu_extended_key(int help_page) {
  uint8_t code = popups::extended_key(help_page);
  if (code == popups::kF3) reader::search_window();
  return code;
}

// Opens a kept menu or page as if the reader had gone there from Page One, and comes back when
// the reader leaves its section. False when there is nothing to open.
bool open_place(const reader::Place& place) {
  auto route = reader::route_to(place);
  if (!route) return false;
  if (route->entry->bulletin)
    reader::read_bulletin(*route->entry->bulletin, route->page);
  else
    issue::section_menu(*route->entry->section, {route->items, route->page});
  return true;
}

}  // namespace

void start(std::span<const std::string_view> args, bool resume) {
  issue::quick_mode = (!args.empty() && args[0] == "/0") ? 1 : 0;
  console::set_describe(describe_screen, screen_reading());  // for a reader who hears the screens
  reader::load_kept_position();
  if (resume && reader::kept_position().kind != reader::PlaceKind::none) {
    reader::Here at_page_one({reader::PlaceKind::page_one});  // where the kept place returns to
    open_place(reader::kept_position());  // Page One kept: nothing to open on the way there
    console::show_screen(issue::page_one);
    page_one_loop();
  }
  if (issue::quick_mode == 0) {
    show_and_wait_fresh(issue::opening_screen_1);
    show_and_wait_fresh(issue::opening_screen_2);
  }
  console::flush_typeahead();
  console::show_screen(issue::page_one);
  page_one_loop();
}

void page_one_loop() {
  reader::Here here({reader::PlaceKind::page_one});
  for (;;) {
    console::flush_typeahead();
    uint8_t key = console::read_key();
    if (key == 0) {
      // F4 opens the kept position; with nothing kept it only rings.
      if (menu_extended_key(1) == popups::kF4) {
        if (open_place(reader::kept_position()))
          console::show_screen(issue::page_one);
        else
          console::window_write("\a");
      }
      continue;
    }
    if (menu_key(key, 1, true)) continue;
    const issue::PageOneEntry* entry = issue::find_entry(key);
    if (!entry) continue;
    if (entry->bulletin)
      reader::read_bulletin(*entry->bulletin);
    else
      issue::section_menu(*entry->section);
    console::show_screen(issue::page_one);
  }
}

bool menu_key(uint8_t key, int help_page, bool reset_again) {
  if (key == 0) {
    menu_extended_key(help_page);
    return true;
  }
  if (issue::upper_key(key) == 'I') console::program_exit(0);
  if (issue::upper_key(key) == 'Q') {
    closing_screens();
    if (reset_again) console::show_screen(issue::attribute_reset);
    console::program_exit(0);
  }
  return false;
}

void closing_screens() {
  if (issue::quick_mode == 0) {
    show_and_wait(issue::closing_screen_1);
    show_and_wait(issue::closing_screen_2);
  }
  show_and_wait(issue::closing_screen_3);
  console::show_screen(issue::attribute_reset);
}

}  // namespace shell
