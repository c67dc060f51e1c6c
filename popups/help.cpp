// Extended keys and the F1 help window.
#include "popups/help.h"

#include <memory>
#include <new>

#include "console/console.h"
#include "issue/keys.h"

namespace popups {
namespace {

// The help window: columns 17 to 65, rows 4 to 21, black on cyan.
constexpr int kLeft = 17, kTop = 4, kRight = 65, kBottom = 21;
constexpr size_t kBufferBytes = (kRight - kLeft + 1) * (kBottom - kTop + 1) * 2;

uint8_t* allocate_with_new(size_t bytes) { return new (std::nothrow) uint8_t[bytes]; }

// Pops the help window up over the screen until a key is pressed.
void show_help(int help_page) {
  const char* text = help_page == 1 ? help_page_1 : help_page_2;
  console::set_text_color(0);
  console::set_text_background(3);
  // Released however the display ends, the program's end included.
  std::unique_ptr<uint8_t[]> buffer(help_buffer_allocator(kBufferBytes));
  if (buffer) {
    console::save_region(kLeft, kTop, kRight, kBottom, buffer.get());
    console::set_window(kLeft, kTop, kRight, kBottom);
    console::window_write(text);
    console::read_key();  // any key closes it; what was typed ahead is not discarded first
    console::restore_region(kLeft, kTop, kRight, kBottom, buffer.get());
    buffer.reset();
    console::set_window(1, 1, 80, 25);
  } else {
    // No memory to save the screen: show the help anyway; the caller's next screen covers it.
    console::set_window(kLeft, kTop, kRight, kBottom);
    console::window_write(text);
    console::read_key();
    console::set_window(1, 1, 80, 25);
  }
}

}  // namespace

// 17 rows of 49 characters; the window's wrap at its right edge puts each on its own line.
const char* const help_page_1 =
    "                                                 "
    " \311\315\315\315\315\315\315\315 Welcome To Quillpost Magazine \315\315\315\315\315\315\315\273 "
    " \272                                             \272 "
    " \272   From Page One just hit any key that is    \272 "
    " \272    highlighted and you will be taken to     \272 "
    " \272    that area of our magazine.  Simple !     \272 "
    " \272   You will then be presented with another   \272 "
    " \272    menu and several more choices.  F1 will  \272 "
    " \272    bring you a help screen from there and   \272 "
    " \272              from any article.              \272 "
    " \272                                             \272 "
    " \272     While on this page you may press        \272 "
    " \272               [Q] to QUIT                   \272 "
    " \272           [I] for INSTANT QUIT              \272 "
    " \272                                             \272 "
    " \310\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\274 "
    "                                                 ";

const char* const help_page_2 =
    "                                                 "
    " \311\315\315\315\315\315\315\315\315\315\315\315\315\315\315 Quillpost Help! \315\315\315\315\315\315\315\315\315\315\315\315\315\315\273 "
    " \272                                             \272 "
    " \272 While reading an article;                   \272 "
    " \272          PgUp, [U] = Page Up                \272 "
    " \272          PgDn, [D] = Page Down              \272 "
    " \272          HOME, [B] = First Page             \272 "
    " \272           END, [L] = Last Page              \272 "
    " \272               [ESC]= Quit Article           \272 "
    " \272               [F2] = Save the present       \272 "
    " \272                      article being viewed:  \272 "
    " \272                      Press F2 from any page \272 "
    " \272 From Any Menu; [R] = Go to PageOne          \272 "
    " \272           ESC, [Q] = Quit                   \272 "
    " \272                [I] = Instant Quit           \272 "
    " \310\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\274 "
    "                                                 ";

BufferAllocator help_buffer_allocator = allocate_with_new;

uint8_t extended_key(int help_page) {
  uint8_t code = console::read_key();
  if (issue::quick_mode == 1) return kSwallowed;
  switch (code) {
    case kF1:
      show_help(help_page);
      return kF1;
    case kF2:
    case kF3:
    case kF4:
    case kPgUp:
    case kPgDn:
    case kHome:
    case kEnd:
      return code;
    default:
      return 0;
  }
}

}  // namespace popups
