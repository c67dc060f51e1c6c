// The save dialog and the save notice: the same red-bordered grey box over the page.
#include "popups/save_dialog.h"

#include <string>

#include "console/console.h"
#include "console/dos.h"
#include "export/save_place.h"
#include "export/saved_article.h"
#include "session/policy.h"
#include "session/record.h"

namespace popups {
namespace {

using console::dos::kBackspace;
using console::dos::kEnter;
using console::dos::kEsc;

// The file name of the last dialog, as typed (CP437), kept in the session's record.
std::string& typed_name() { return session::record().typed_name; }

// The red border over columns 12-55, rows 5-15, and the grey field inside it, black text.
void draw_box() {
  console::set_window(12, 5, 55, 15);
  console::set_text_background(4);
  console::clear_window();
  console::set_window(13, 6, 54, 14);
  console::set_text_color(0);
  console::set_text_background(7);
  console::clear_window();
}

// Draws a key as it was typed, a zero byte as a blank.
void echo(uint8_t key) {
  char c = static_cast<char>(key == 0 ? ' ' : key);
  console::window_write(std::string_view(&c, 1));
}

// A board that keeps no saves says so in the notice's box, until a key is pressed.
void saves_not_offered() {
  draw_box();
  console::window_write(
      "\n\r\n\r   Sorry.\n\r   Saving articles to a file is\n\r   not offered on this board.\n\r"
      "\n\r   Hit any key to continue. . .");
  console::read_key();
  console::set_window(1, 1, 80, 25);
}

}  // namespace

int save_dialog() {
  if (!session::policy().saves_allowed) {
    saves_not_offered();
    return 2;
  }
  draw_box();
  console::window_write("\n\r\n\r       Save this article as :");
  console::window_write("\n\r       ( ESC to abort )");
  console::window_write("\n\r\n\r       ");
  typed_name().clear();
  for (;;) {
    uint8_t key = console::read_key();
    bool appends = key != kEsc && key != kBackspace && key != kEnter;
    if (appends && typed_name().size() >= static_cast<size_t>(kMaxNameLength)) {
      // The field is full: the key is not taken.
      console::window_write(std::string_view("\a", 1));
      continue;
    }
    echo(key);
    if (key == kEsc) return 1;
    if (key == kBackspace) {
      if (!typed_name().empty()) {
        typed_name().pop_back();
        console::window_write(" \b");
      }
    } else if (key == kEnter) {
      if (!typed_name().empty()) {
        console::window_write("\r");
        break;
      }
    } else if (key != 0) {
      typed_name() += static_cast<char>(key);
    }
  }
  saving::Refusal refused = saving::open_save(typed_name());
  if (refused != saving::Refusal::none) {
    if (const auto& failed = session::policy().failed)
      failed(typed_name(), refused == saving::Refusal::folder_full ? "folder full" : "cannot open");
    console::window_printf("\n\r  Sorry, Quillpost Magazine\n\r  cannot open %s",
                           typed_name().c_str());
    if (refused == saving::Refusal::folder_full)
      console::window_printf("\n\r  Your folder is full (%d files).", saving::kMaxFilesPerCaller);
    console::read_key();
    return 1;
  }
  console::set_text_color(132);  // blinking red
  console::window_write("\n\r\n\r    >>>>>Saving this article<<<<<");
  console::set_window(1, 1, 80, 25);
  saving::write_header();
  return 0;
}

void save_notice() {
  draw_box();
  console::window_write(
      "\n\r\n\r   Sorry.\n\r   Announcement and\n\r   NewsStand Information cannot\n\r"
      "   be saved to a file.\n\r\n\r   Hit any key to continue. . .");
  console::read_key();
}

void save_failed() {
  // Back into the grey field, below the name, over the "Saving" line.
  console::set_window(13, 6, 54, 14);
  console::set_text_color(0);
  console::set_text_background(7);
  for (int row = 8; row <= 9; ++row) {
    console::window_goto(1, row);
    console::window_write(std::string(41, ' '));
  }
  console::window_goto(1, 7);
  console::window_printf("\n\r  Sorry, Quillpost Magazine\n\r  could not write %s",
                         typed_name().c_str());
  console::read_key();
}

}  // namespace popups
