// Measure (not a test): the cells the console path writes (the Windows console, drawn cell by
// cell) when the reader turns the pages of the issue's 30-page article, against the cells that
// changed between the pages: the least a console drawn only where it changed could be given. The
// screens are the whole program's, taken through the test harness; the console is one of 80x25
// that counts what it is given. Prints both totals over the 29 turns and their ratio.
// Run: cells_per_turn (Linux or, under wine, Windows: the count is the same).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/cell_output.h"
#include "console/screen_model.h"
#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"

namespace {

// A console of 80x25 that only counts the cells it is given.
class CountingScreen : public platform::CellScreen {
 public:
  explicit CountingScreen(uint64_t& cells) : cells_(cells) {}
  platform::Size size() override { return {80, 25}; }
  void draw(int, int, const platform::Cell*, int count) override { cells_ += static_cast<uint64_t>(count); }
  void cursor(int, int, bool) override {}

 private:
  uint64_t& cells_;
};

// "The Long Night of the Nodes" (30 pages), each page as the reader shows it.
std::vector<console::ScreenModel> long_article() {
  const issue::Article& article = *issue::find_item(issue::editors_corner, 'B')->article;
  std::vector<std::string> keys{"e", "b"};
  for (int i = 1; i < article.count; ++i) keys.push_back("d");
  harness::Run run = harness::run_from_page_one(keys);
  std::vector<console::ScreenModel> pages;
  for (int i = 0; i < article.count; ++i) {
    const console::ScreenModel& frame = run.frames[2 + static_cast<size_t>(i)];
    if (!harness::shows_page(frame, article.pages[i])) {
      std::fprintf(stderr, "page %d is not the article's\n", i + 1);
      std::exit(2);
    }
    pages.push_back(frame);
  }
  return pages;
}

}  // namespace

int main() {
  const std::vector<console::ScreenModel> pages = long_article();
  uint64_t given = 0;
  console::CellOutput out(std::make_unique<CountingScreen>(given));
  out.present(pages[0]);
  uint64_t written = 0, changed = 0;
  for (size_t i = 1; i < pages.size(); ++i) {
    const uint64_t before = given;
    out.present(pages[i]);
    written += given - before;
    const console::Grid& a = pages[i - 1].cells();
    const console::Grid& b = pages[i].cells();
    for (size_t c = 0; c < a.size(); ++c) changed += !(a[c] == b[c]);
  }
  const double turns = static_cast<double>(pages.size() - 1);
  std::printf("%zu page turns: %llu cells written, %llu changed (%.0f and %.0f a turn)\n",
              pages.size() - 1, static_cast<unsigned long long>(written),
              static_cast<unsigned long long>(changed), static_cast<double>(written) / turns,
              static_cast<double>(changed) / turns);
  std::printf("ratio: %.4fx\n", static_cast<double>(written) / static_cast<double>(changed));
  return 0;
}
