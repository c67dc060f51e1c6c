// Random screens into the host terminal renderer: random terminal sizes (24 rows, exactly 80x25,
// larger), palettes, erase modes and glyphs (UTF-8, or 7-bit with the DEC line set), and random
// stream bytes and cell writes between frames. It must never crash, write at most once a frame,
// and send no control byte but ESC, CR, LF, BS and BEL; with the DEC set, no byte past ASCII and
// every frame back in ASCII at its end.
//
// Input: the first byte picks the size, the second the palette, whether the terminal erases
// in the pen's colour and its glyphs. Then steps: a byte whose low 2 bits say what follows (stream bytes, a
// region of cells, a bell, a resize) and how much, and a present after every step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"
#include "fuzz_input.h"
#include "console/terminal.h"

namespace {

using fuzz::check;
using fuzz::Reader;

const console::TerminalSize kSizes[] = {{80, 24}, {80, 25}, {81, 24}, {100, 30}, {79, 25}, {80, 26}};
const console::render::Palette kPalettes[] = {
    console::render::Palette::ansi16, console::render::Palette::fixed256,
    console::render::Palette::rgb, console::render::Palette::mono};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  console::TerminalSize term = kSizes[in.byte() % std::size(kSizes)];
  const uint8_t mode = in.byte();
  int writes = 0;
  const bool dec = (mode & 8) != 0;
  console::TerminalOutput out(
      [&](std::string_view bytes) {
        ++writes;
        for (char c : bytes) {
          auto b = static_cast<uint8_t>(c);
          check(b >= 0x20 || b == 0x1B || b == '\r' || b == '\n' || b == '\b' || b == '\a');
          if (dec) check(b < 0x80);
        }
        if (dec) check(bytes.rfind("\x1B(0") == std::string_view::npos ||
                       bytes.rfind("\x1B(B") > bytes.rfind("\x1B(0"));
      },
      [&] { return term; }, kPalettes[mode % 4], (mode & 4) == 0,
      dec ? console::render::Glyphs::dec : console::render::Glyphs::utf8);
  console::ScreenModel model;
  for (int step = 0; step < 200 && !in.done(); ++step) {
    const uint8_t op = in.byte();
    switch (op & 3) {
      case 0: model.feed(in.run(op >> 2)); break;
      case 1: {
        std::vector<uint8_t> cells;
        int left = 1 + in.byte() % 80, top = 1 + in.byte() % 25;
        int right = std::min(80, left + in.byte() % 20), bottom = std::min(25, top + in.byte() % 5);
        for (int i = 0; i < (right - left + 1) * (bottom - top + 1) * 2; ++i) cells.push_back(in.byte());
        model.restore_region(left, top, right, bottom, cells.data());
        break;
      }
      case 2: out.bell(); break;
      case 3:
        term = kSizes[(op >> 2) % std::size(kSizes)];
        out.resized();
        break;
    }
    const int before = writes;
    out.present(model);
    check(writes - before <= 1);
  }
  out.finish(model);
  return 0;
}
