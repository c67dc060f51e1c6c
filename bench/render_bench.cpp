// What the host terminal path writes when the reader turns the pages of the issue's 30-page
// article, the screens taken from the whole program as it shows them: the bytes of each frame
// against the UTF-8 bytes of the cells that changed (the least a renderer sending only what
// changed would send, cell by cell), and the number of writes per frame, in 16, 256 and 24-bit
// colour and without colour, at 80x25, 80x24 and larger; and the cells the Windows console path
// writes against the cells that changed. Run: render_bench (counters: bytes, changed, ratio,
// writes; cells, calls).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/cell_output.h"
#include "console/cp437.h"
#include "console/screen_model.h"
#include "console/terminal.h"
#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"

namespace {

// The UTF-8 bytes of the cells in which `b` differs from `a`.
size_t changed_utf8_bytes(const console::Grid& a, const console::Grid& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) n += console::cp437_utf8(b[i].ch).size();
  return n;
}

// The issue's longest article, "The Long Night of the Nodes" (30 pages), exactly as the reader
// shows it: the whole program opens it from Page One and pages down to its end.
struct Shown {
  std::vector<console::ScreenModel> screens;  // one a page
  std::vector<std::string> sent;              // what the program wrote for each
};

const Shown& long_article() {
  static const Shown shown = [] {
    const issue::Article& article = *issue::find_item(issue::editors_corner, 'B')->article;
    std::vector<std::string> keys{"e", "b"};
    for (int i = 1; i < article.count; ++i) keys.push_back("d");
    harness::Run run = harness::run_from_page_one(keys);
    // Page One, the menu, then one screen a page.
    Shown s;
    for (int i = 0; i < article.count; ++i) {
      const size_t at = 2 + static_cast<size_t>(i);
      s.screens.push_back(run.frames[at]);
      s.sent.push_back(run.bytes.substr(run.bytes_at_wait[at - 1], run.bytes_at_wait[at] - run.bytes_at_wait[at - 1]));
      if (!harness::shows_page(run.frames[at], article.pages[i])) std::abort();
    }
    return s;
  }();
  return shown;
}

const console::render::Palette kPalettes[] = {
    console::render::Palette::ansi16, console::render::Palette::rgb,
    console::render::Palette::fixed256, console::render::Palette::mono};

// Terminal sizes: exactly the screen, 24 rows (a row left out), and larger (the screen centred,
// so no erase may reach past it).
const console::TerminalSize kSizes[] = {{80, 25}, {80, 24}, {120, 40}};

// Each iteration reads the article from its first page to its last: the first page is drawn in
// full (not counted), then every turn is. Arguments: the palette and the terminal size.
void long_article_turns(benchmark::State& state) {
  const std::vector<console::ScreenModel>& pages = long_article().screens;
  const console::TerminalSize size = kSizes[state.range(1)];
  size_t bytes = 0, writes = 0, changed = 0, turns = 0;
  for (size_t p = 1; p < pages.size(); ++p) changed += changed_utf8_bytes(pages[p - 1].cells(), pages[p].cells());
  for (auto _ : state) {
    bool counting = false;
    console::TerminalOutput out(
        [&](std::string_view b) {
          if (!counting) return;
          bytes += b.size();
          ++writes;
        },
        [size] { return size; }, kPalettes[state.range(0)]);
    out.present(pages[0]);
    counting = true;
    for (size_t p = 1; p < pages.size(); ++p) out.present(pages[p]);
    turns += pages.size() - 1;
  }
  const double per_article = static_cast<double>(turns) / static_cast<double>(pages.size() - 1);
  state.counters["bytes_per_turn"] = static_cast<double>(bytes) / static_cast<double>(turns);
  state.counters["changed_utf8_per_turn"] = static_cast<double>(changed) / static_cast<double>(pages.size() - 1);
  state.counters["ratio"] = static_cast<double>(bytes) / (static_cast<double>(changed) * per_article);
  state.counters["writes_per_frame"] = static_cast<double>(writes) / static_cast<double>(turns);
}
// Palette: 0 16 colours, 1 24-bit, 2 256 colours, 3 none. Size: 0 80x25, 1 80x24, 2 120x40.
BENCHMARK(long_article_turns)->ArgsProduct({{0, 1, 2, 3}, {0}})->ArgNames({"palette", "size"});
BENCHMARK(long_article_turns)->ArgsProduct({{0, 2}, {1, 2}})->ArgNames({"palette", "size"});

// The byte stream path for comparison: a page is passed through as the program wrote it.
void stream_page_turns(benchmark::State& state) {
  const Shown& shown = long_article();
  size_t bytes = 0, writes = 0, frames = 0;
  auto out = console::make_stream_output([&](std::string_view b) {
    bytes += b.size();
    ++writes;
  });
  console::ScreenModel model;
  size_t next = 0;
  for (auto _ : state) {
    model.feed(shown.sent[next]);
    out->stream(shown.sent[next]);
    next = (next + 1) % shown.sent.size();
    out->present(model);
    ++frames;
  }
  state.counters["bytes_per_turn"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["writes_per_frame"] = static_cast<double>(writes) / static_cast<double>(frames);
}
BENCHMARK(stream_page_turns);

// The Windows console path: the model drawn cell by cell (WriteConsoleOutputW in quillpost.exe,
// a counting console here). Counters: cells written a turn, cells that changed a turn, their
// ratio, and the calls (runs of cells) a turn.
struct CountingConsole : platform::CellScreen {
  platform::Size size() override { return {80, 25}; }
  void draw(int, int, const platform::Cell*, int count) override {
    if (!counting) return;
    cells += static_cast<size_t>(count);
    ++calls;
  }
  void cursor(int, int, bool) override {}
  bool counting = false;
  size_t cells = 0, calls = 0;
};

void cell_console_turns(benchmark::State& state) {
  const std::vector<console::ScreenModel>& pages = long_article().screens;
  size_t changed = 0, cells = 0, calls = 0, turns = 0;
  for (size_t p = 1; p < pages.size(); ++p)
    for (size_t i = 0; i < pages[p].cells().size(); ++i)
      changed += !(pages[p - 1].cells()[i] == pages[p].cells()[i]);
  for (auto _ : state) {
    auto screen = std::make_unique<CountingConsole>();
    CountingConsole* counter = screen.get();
    console::CellOutput out(std::move(screen));
    out.present(pages[0]);
    counter->counting = true;
    for (size_t p = 1; p < pages.size(); ++p) out.present(pages[p]);
    cells += counter->cells;
    calls += counter->calls;
    turns += pages.size() - 1;
  }
  const double per_turn_changed = static_cast<double>(changed) / static_cast<double>(pages.size() - 1);
  state.counters["cells_per_turn"] = static_cast<double>(cells) / static_cast<double>(turns);
  state.counters["changed_cells_per_turn"] = per_turn_changed;
  state.counters["ratio"] = static_cast<double>(cells) / static_cast<double>(turns) / per_turn_changed;
  state.counters["calls_per_turn"] = static_cast<double>(calls) / static_cast<double>(turns);
}
BENCHMARK(cell_console_turns);

}  // namespace

BENCHMARK_MAIN();
