// Random byte streams into the screen model, with window operations chosen by some of the bytes.
//
// Two models take the same input: one is fed whole runs (the glyph fast path), the other one
// byte at a time. They must agree, the cursor and window must stay on the screen, and saving
// or restoring a region must touch only the bytes the rectangle owns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/screen_model.h"
#include "fuzz_input.h"

namespace {

using console::ScreenModel;

using fuzz::check;
using fuzz::Reader;

void check_state(const ScreenModel& m) {
  check(m.cursor_row() >= 1 && m.cursor_row() <= console::kRows);
  check(m.cursor_col() >= 1 && m.cursor_col() <= console::kCols);
  const console::Rect w = m.window();
  check(1 <= w.left && w.left <= w.right && w.right <= console::kCols);
  check(1 <= w.top && w.top <= w.bottom && w.bottom <= console::kRows);
}

void check_same(const ScreenModel& a, const ScreenModel& b) {
  check(a.cells() == b.cells());
  check(a.cursor_row() == b.cursor_row() && a.cursor_col() == b.cursor_col());
  check(a.stream_attr() == b.stream_attr() && a.window_attr() == b.window_attr());
  check(a.in_sequence() == b.in_sequence());
  check(a.bells() == b.bells());
}

// Saves a rectangle into a buffer exactly as large as it should need (AddressSanitizer catches
// any write past it) and puts it back; the screen must not change.
void region_round_trip(ScreenModel& m, int left, int top, int right, int bottom) {
  const bool valid = 1 <= left && left <= right && right <= console::kCols && 1 <= top &&
                     top <= bottom && bottom <= console::kRows;
  const size_t size = valid ? static_cast<size_t>((right - left + 1) * (bottom - top + 1) * 2) : 1;
  std::vector<uint8_t> buffer(size, 0xA5);
  const console::Grid before = m.cells();
  m.save_region(left, top, right, bottom, buffer.data());
  if (!valid) check(buffer[0] == 0xA5);
  m.restore_region(left, top, right, bottom, buffer.data());
  check(m.cells() == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScreenModel whole, bytewise;
  Reader in{data, size};
  while (!in.done()) {
    const uint8_t op = in.byte();
    if (op < 0xE0) {
      // Most of the input is stream text, in runs of up to 64 bytes.
      std::string_view text = in.run((op & 0x3F) + 1u);
      whole.feed(text);
      for (char c : text) bytewise.feed(static_cast<uint8_t>(c));
    } else {
      const int left = in.coord(console::kCols), top = in.coord(console::kRows);
      const int right = in.coord(console::kCols), bottom = in.coord(console::kRows);
      for (ScreenModel* m : {&whole, &bytewise}) {
        switch (op & 7) {
          case 0: m->set_window(left, top, right, bottom); break;
          case 1: m->clear_window(); break;
          case 2: m->set_text_color(left * 7 + top); break;
          case 3: m->set_text_background(right * 5 + bottom); break;
          case 4: m->window_goto(left, top); break;
          case 5: m->window_put(static_cast<uint8_t>(left + right)); break;
          case 6: region_round_trip(*m, left, top, right, bottom); break;
          case 7: m->set_window(1, 1, console::kCols, console::kRows); break;
        }
      }
      if (op & 8) {
        // A run written in the window instead of the stream.
        std::string_view text = in.run((op >> 4 & 1) ? 200 : 9);
        whole.window_write(text);
        for (char c : text) bytewise.window_put(static_cast<uint8_t>(c));
      }
    }
    check_state(whole);
    check_same(whole, bytewise);
  }
  check(whole.dump_text().size() >= static_cast<size_t>(console::kRows * (console::kCols + 1)));
  check(whole.dump_attrs().size() == static_cast<size_t>(console::kRows * (console::kCols * 2 + 1)));
  return 0;
}
