// What the host terminal path writes when the reader turns an article page: the bytes of each
// frame against the UTF-8 bytes of the cells that changed (the least any renderer could send), and
// the number of writes per frame, for made-up pages and for the issue's 30-page article, in 16,
// 256 and 24-bit colour and without colour. Run: render_bench (counters: bytes, changed, ratio,
// writes).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen_model.h"
#include "console/terminal.h"
#include "issue/content.h"
#include "issue/section_menu.h"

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

// Pages as the reader shows them: the page, then the navigation prompt under it.
std::vector<std::string> shown_pages(const issue::Article& article) {
  std::vector<std::string> pages;
  for (int i = 0; i < article.count; ++i) {
    std::string page = article.pages[i];
    page += "\n\n   <D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article";
    std::string sent;
    for (char c : page) {
      if (c == '\n') sent += '\r';
      sent += c;
    }
    pages.push_back(sent);
  }
  return pages;
}

// The issue's longest article, "The Long Night of the Nodes" (30 pages).
const issue::Article& long_article() {
  const issue::MenuItem* item = issue::find_item(issue::editors_corner, 'B');
  return *item->article;
}

const console::render::Palette kPalettes[] = {
    console::render::Palette::ansi16, console::render::Palette::rgb,
    console::render::Palette::fixed256, console::render::Palette::mono};

// Terminal sizes: exactly the screen, 24 rows (a row left out), and larger (the screen centred,
// so no erase may reach past it).
const console::TerminalSize kSizes[] = {{80, 25}, {80, 24}, {120, 40}};

// Turns the pages in order, over and over; the first full frame does not count. Arguments: the
// palette and the terminal size.
void turn_pages(benchmark::State& state, const std::vector<std::string>& pages) {
  const console::TerminalSize size = kSizes[state.range(1)];
  size_t bytes = 0, writes = 0, changed = 0, frames = 0;
  console::TerminalOutput out(
      [&](std::string_view b) {
        bytes += b.size();
        ++writes;
      },
      [size] { return size; }, kPalettes[state.range(0)]);
  console::ScreenModel model;
  model.feed(pages[0]);
  out.present(model);
  bytes = writes = 0;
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

void page_turns(benchmark::State& state) {
  std::vector<std::string> pages;
  for (unsigned i = 0; i < 16; ++i) pages.push_back(article_page(i + 1));
  turn_pages(state, pages);
}
// Palette: 0 16 colours, 1 24-bit, 2 256 colours, 3 none. Size: 0 80x25, 1 80x24, 2 120x40.
BENCHMARK(page_turns)->ArgsProduct({{0, 1, 2, 3}, {0}})->ArgNames({"palette", "size"});

void long_article_turns(benchmark::State& state) { turn_pages(state, shown_pages(long_article())); }
BENCHMARK(long_article_turns)->ArgsProduct({{0, 1, 2, 3}, {0}})->ArgNames({"palette", "size"});
BENCHMARK(long_article_turns)->ArgsProduct({{0}, {1, 2}})->ArgNames({"palette", "size"});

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
