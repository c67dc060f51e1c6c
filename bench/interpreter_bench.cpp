// Throughput of the screen model's ANSI interpreter on a 1 MB DOS-ANSI stream.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/interpreter_stream.h"
#include "console/screen_model.h"

namespace {

constexpr size_t kStreamBytes = 1 << 20;

const std::string& stream(bench::StreamKind kind) {
  static const std::string mixed = bench::make_stream(kStreamBytes, bench::StreamKind::mixed);
  static const std::string text = bench::make_stream(kStreamBytes, bench::StreamKind::text);
  static const std::string art = bench::make_stream(kStreamBytes, bench::StreamKind::art);
  static const std::string seqs = bench::make_stream(kStreamBytes, bench::StreamKind::sequences);
  switch (kind) {
    case bench::StreamKind::text: return text;
    case bench::StreamKind::art: return art;
    case bench::StreamKind::sequences: return seqs;
    case bench::StreamKind::mixed: break;
  }
  return mixed;
}

// The whole stream in one feed(), as show_text() hands it over.
void BM_FeedWhole(benchmark::State& state) {
  const std::string& s = stream(static_cast<bench::StreamKind>(state.range(0)));
  console::ScreenModel m;
  for (auto _ : state) {
    m.feed(s);
    benchmark::DoNotOptimize(m.cells().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_FeedWhole)
    ->ArgName("kind")
    ->Arg(static_cast<int>(bench::StreamKind::mixed))
    ->Arg(static_cast<int>(bench::StreamKind::text))
    ->Arg(static_cast<int>(bench::StreamKind::art))
    ->Arg(static_cast<int>(bench::StreamKind::sequences));

// One byte at a time, as a reader of a pipe might: the state machine without the glyph runs.
void BM_FeedBytewise(benchmark::State& state) {
  const std::string& s = stream(bench::StreamKind::mixed);
  console::ScreenModel m;
  for (auto _ : state) {
    for (char c : s) m.feed(static_cast<uint8_t>(c));
    benchmark::DoNotOptimize(m.cells().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_FeedBytewise);

// Text written through a pop-up window, wrapping and scrolling inside it.
void BM_WindowWrite(benchmark::State& state) {
  const std::string& s = stream(bench::StreamKind::text);
  console::ScreenModel m;
  m.set_window(16, 4, 66, 22);
  for (auto _ : state) {
    m.window_write(s);
    benchmark::DoNotOptimize(m.cells().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_WindowWrite);

}  // namespace

BENCHMARK_MAIN();
