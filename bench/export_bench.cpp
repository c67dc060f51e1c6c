// How long `quillpost --export` takes for the whole issue: every format into a fresh folder, and
// each format on its own. Run: export_bench (milliseconds per export).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "edition/export.h"

namespace {

// A fresh folder under the temporary directory, removed afterwards.
struct Scratch {
  std::string path;
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qp-export-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// "all", then each format of its own.
std::string format_of(int64_t n) {
  return n == 0 ? "all" : std::string(edition::folder_formats().at(static_cast<size_t>(n - 1)));
}

void BM_Export(benchmark::State& state) {
  const std::string format = format_of(state.range(0));
  state.SetLabel(format);
  Scratch dir;
  if (dir.path.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    // Each run writes into a folder of its own, so the first export and a repeated one (which
    // replaces every file) are both measured.
    if (edition::export_issue(format, dir.path + "/" + std::to_string(run++ % 2), false) != 0) {
      state.SkipWithError("export failed");
      return;
    }
  }
}
BENCHMARK(BM_Export)->DenseRange(0, static_cast<int>(edition::folder_formats().size()))->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
