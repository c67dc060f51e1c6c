// What the host terminal path writes when the reader turns an article page: the bytes of each
// frame against the UTF-8 bytes of the cells that changed (the least any renderer could send), and
// the number of writes per frame. Run: render_bench (counters: bytes, changed, ratio, writes).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen_model.h"
#include "console/terminal.h"

namespace {

constexpr std::string_view kWords[] = {
    "the",    "modem",   "board",   "sysop",   "caller", "night",   "line",    "message",
    "file",   "upload",  "baud",    "reader",  "issue",  "column",  "letter",  "network",
    "echo",   "node",    "door",    "game",    "week",   "answer",  "ring",    "phone",
    "bill",   "and",     "of",      "to",      "a",      "in",      "was",     "we",
    "every",  "after",   "before",  "quietly", "again",  "never",   "always",  "nobody",
    "waited", "dialled", "typed",   "read",    "saved",  "lost",    "found",   "kept",
};

// One article page as the magazine sends it: a clear, a coloured title line, 22 lines of text
// wrapped at 72 columns, and the prompt line.
std::string article_page(unsigned seed) {
  std::mt19937 rng(seed);
  std::string page = "\x1B[2J\x1B[1;33;44m  QUILLPOST MAGAZINE  \x1B[0;36m  Page " +
                     std::to_string(seed % 9 + 1) + "\x1B[0m\r\n\r\n";
  for (int line = 0; line < 22; ++line) {
    std::string text;
    while (true) {
      std::string_view w = kWords[rng() % std::size(kWords)];
      if (text.size() + w.size() + 1 > 72) break;
      if (!text.empty()) text += ' ';
      text += w;
    }
    if (line % 7 == 6) text.clear();  // paragraph breaks
    page += text + "\r\n";
  }
  page += "\x1B[1;37m<D>own <U>p <B>eginning <L>ast <ESC> leave \x1B[0m";
  return page;
}

// The UTF-8 bytes of the cells in which `b` differs from `a`.
size_t changed_utf8_bytes(const console::Grid& a, const console::Grid& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) n += console::cp437_utf8(b[i].ch).size();
  return n;
}

void page_turns(benchmark::State& state) {
  bool truecolor = state.range(0) != 0;
  size_t bytes = 0, writes = 0, changed = 0, frames = 0;
  console::TerminalOutput out(
      [&](std::string_view b) {
        bytes += b.size();
        ++writes;
      },
      [] { return console::TerminalSize{80, 25}; }, truecolor);
  std::vector<std::string> pages;
  for (unsigned i = 0; i < 16; ++i) pages.push_back(article_page(i + 1));
  console::ScreenModel model;
  model.feed(pages[0]);
  out.present(model);
  bytes = writes = 0;  // the first full frame is not a page turn
  size_t next = 1;
  for (auto _ : state) {
    console::Grid before = model.cells();
    model.feed(pages[next]);
    next = (next + 1) % pages.size();
    changed += changed_utf8_bytes(before, model.cells());
    out.present(model);
    ++frames;
  }
  state.counters["bytes_per_turn"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["changed_utf8_per_turn"] =
      static_cast<double>(changed) / static_cast<double>(frames);
  state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(changed);
  state.counters["writes_per_frame"] = static_cast<double>(writes) / static_cast<double>(frames);
}
BENCHMARK(page_turns)->Arg(0)->Arg(1)->ArgName("truecolor");

// The byte stream path for comparison: a page is passed through as it is, so it writes the page.
void stream_page_turns(benchmark::State& state) {
  size_t bytes = 0, writes = 0, frames = 0;
  auto out = console::make_stream_output([&](std::string_view b) {
    bytes += b.size();
    ++writes;
  });
  std::vector<std::string> pages;
  for (unsigned i = 0; i < 16; ++i) pages.push_back(article_page(i + 1));
  console::ScreenModel model;
  size_t next = 0;
  for (auto _ : state) {
    model.feed(pages[next]);
    out->stream(pages[next]);
    next = (next + 1) % pages.size();
    out->present(model);
    ++frames;
  }
  state.counters["bytes_per_turn"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["writes_per_frame"] = static_cast<double>(writes) / static_cast<double>(frames);
}
BENCHMARK(stream_page_turns);

}  // namespace

BENCHMARK_MAIN();
