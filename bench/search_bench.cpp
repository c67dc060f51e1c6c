// The cost of one F3 search over the whole issue's index (built with the content at build time,
// so nothing is built at start-up): one rare word, a common word, a one-letter prefix that matches
// a good part of the issue, a two-word phrase, three words, and a miss. Run: search_bench
// (counters: pages, the pages that hold every word).
#include <benchmark/benchmark.h>

#include "issue/search_index.h"
#include "reader/search.h"

namespace {

constexpr const char* kQueries[] = {"lighthouse", "modem", "t", "the board", "night mail modem", "zeppelin"};

void BM_Search(benchmark::State& state) {
  const char* query = kQueries[state.range(0)];
  reader::Found found;
  for (auto _ : state) {
    found = reader::search(issue::search_index, query, 12);
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(query);
  state.counters["pages"] = found.total;
}
BENCHMARK(BM_Search)->DenseRange(0, std::size(kQueries) - 1)->Unit(benchmark::kMicrosecond);

// A search and the excerpts of the twelve rows the window shows.
void BM_SearchAndExcerpts(benchmark::State& state) {
  for (auto _ : state) {
    reader::Found found = reader::search(issue::search_index, "modem", 12);
    for (const reader::Hit& h : found.hits)
      benchmark::DoNotOptimize(reader::excerpt(issue::search_index.text_at(issue::search_index.pages[h.page].text), h, 24).text);
  }
}
BENCHMARK(BM_SearchAndExcerpts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
