// A screen of the issue shown in today's terminal.
#include "issue/compiler/preview.h"

#include "console/cp437.h"
#include "console/dos.h"
#include "issue/compiler/screen_check.h"

namespace content {
namespace {

using console::dos::kAnsiColour;

// Bright foregrounds use the 90 range where sgr_for_attr sends "1;", since many terminals show 1
// as bold type instead of a brighter colour.
std::string sgr_for_terminal(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string out = "\x1B[0;";
  if (attr & 0x80) out += "5;";
  out += std::to_string((fg > 7 ? 90 : 30) + kAnsiColour[fg & 7]) + ";" +
         std::to_string(40 + kAnsiColour[bg]) + "m";
  return out;
}

}  // namespace

std::string render_for_terminal(const console::ScreenModel& model) {
  std::string out;
  for (int row = 1; row <= console::kRows; ++row) {
    // No attribute equals -1, so the first cell of each row sends its colours again after the
    // reset that ended the row before.
    int pen = -1;
    for (int col = 1; col <= console::kCols; ++col) {
      const console::Cell& c = model.cell(row, col);
      if (c.attr != pen) {
        out += sgr_for_terminal(c.attr);
        pen = c.attr;
      }
      out += console::cp437_utf8(c.ch);
    }
    // Resetting before the line feed keeps the last cell's background from spilling beyond the
    // row.
    out += "\x1B[0m\n";
  }
  return out;
}

std::string preview_screen(std::string_view bytes) { return render_for_terminal(run_on_model(bytes).model); }

}  // namespace content
