// Which row of the 80x25 screen a terminal of 24 rows leaves out, over every screen of the issue
// (the walk of tests/program/tour.cpp): how often each row goes, how many distinct screens have
// no blank row, and what moving the row costs. Run: row_fit_report.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/row_fit.h"
#include "console/terminal.h"
#include "harness.h"
#include "tour.h"

int main() {
  harness::Run run = harness::run({}, harness::tour_keys());
  size_t bytes = 0, moved_bytes = 0;
  console::TerminalOutput out([&](std::string_view b) { bytes = b.size(); },
                              [] { return console::TerminalSize{80, 24}; },
                              console::render::Palette::ansi16);
  std::set<std::string> seen;
  std::map<int, int> rows_all, rows_distinct;
  int moves = 0, kept_over_preferred = 0, lossy = 0, frames = 0;
  int previous = 0;
  for (const console::ScreenModel& frame : run.frames) {
    bytes = 0;
    out.present(frame);
    const int left_out = out.left_out();
    ++frames;
    ++rows_all[left_out];
    if (previous != 0 && left_out != previous) {
      ++moves;
      moved_bytes += bytes;
    }
    if (left_out != console::fit::row_to_leave_out(frame.cells(), frame.cursor_row()))
      ++kept_over_preferred;
    previous = left_out;
    std::string key(reinterpret_cast<const char*>(frame.cells().data()),
                    frame.cells().size() * sizeof(console::Cell));
    key += std::to_string(frame.cursor_row()) + "," + std::to_string(frame.cursor_col());
    if (!seen.insert(key).second) continue;
    ++rows_distinct[left_out];
    if (console::fit::loss(frame.cells(), left_out) != 0) ++lossy;
  }
  std::printf("frames %d, distinct screens %zu\n", frames, seen.size());
  std::printf("row left out: frames / distinct screens\n");
  for (auto [row, n] : rows_all) std::printf("  row %2d: %4d / %4d\n", row, n, rows_distinct[row]);
  std::printf("distinct screens whose row left out is not blank on black: %d\n", lossy);
  std::printf("frames where the row moved: %d (%.0f bytes each on average)\n", moves,
              moves ? static_cast<double>(moved_bytes) / moves : 0.0);
  std::printf("frames that kept the row over the preferred one: %d\n", kept_over_preferred);
  return 0;
}
