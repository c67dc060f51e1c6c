// The whole issue through the byte stream, as a terminal that does not home the cursor on a clear
// (xterm and its kin) would show it: every clear is followed by a home or a cursor position, and
// every screen lands where the program's model has it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "harness.h"
#include "tour.h"

namespace {

// A screen model with xterm's clear: ESC [ 2 J erases, and the cursor stays where it was.
class NoHomeOnClear {
 public:
  void feed(std::string_view bytes) {
    static constexpr std::string_view kClear = "\x1B[2J";
    for (size_t at; (at = bytes.find(kClear)) != std::string_view::npos;) {
      model.feed(bytes.substr(0, at + kClear.size()));
      const int row = row_, col = col_;
      model.feed("\x1B[" + std::to_string(row) + ";" + std::to_string(col) + "H");
      bytes.remove_prefix(at + kClear.size());
      track();
    }
    model.feed(bytes);
    track();
  }
  console::ScreenModel model;

 private:
  // The cursor as it was before each clear (a clear cut between two feeds is not in the stream:
  // each present() sends whole sequences).
  void track() {
    row_ = model.cursor_row();
    col_ = model.cursor_col();
  }
  int row_ = 1, col_ = 1;
};

TEST(StreamHome, EveryScreenOfTheIssueInPlaceWithoutAHomeOnClear) {
  harness::Run run = harness::run({}, harness::tour_keys());
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.frames.size(), run.bytes_at_wait.size());
  std::string sent;
  auto out = console::make_stream_output([&](std::string_view b) { sent += b; });
  NoHomeOnClear term;
  size_t from = 0;
  for (size_t i = 0; i < run.frames.size(); ++i) {
    const size_t before = sent.size();
    out->stream(std::string_view(run.bytes).substr(from, run.bytes_at_wait[i] - from));
    from = run.bytes_at_wait[i];
    out->present(run.frames[i]);
    term.feed(std::string_view(sent).substr(before));
    ASSERT_EQ(term.model.cells(), run.frames[i].cells()) << "frame " << i << "\n"
                                                         << term.model.dump_text();
    ASSERT_EQ(term.model.cursor_row(), run.frames[i].cursor_row()) << "frame " << i;
    ASSERT_EQ(term.model.cursor_col(), run.frames[i].cursor_col()) << "frame " << i;
  }
  // Every clear is followed by a cursor position, the home or another.
  const std::regex clear("\x1B\\[2J");
  const std::regex placed("^\x1B\\[[0-9;]*[Hf]");
  size_t clears = 0;
  for (auto it = std::sregex_iterator(sent.begin(), sent.end(), clear); it != std::sregex_iterator();
       ++it, ++clears) {
    const std::string after = sent.substr(static_cast<size_t>(it->position() + it->length()), 12);
    EXPECT_TRUE(std::regex_search(after, placed)) << "clear " << clears << " is followed by "
                                                  << testing::PrintToString(after);
  }
  EXPECT_GT(clears, 300u);
}

}  // namespace
