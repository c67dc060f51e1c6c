// Seeded random key streams through the whole magazine: menu letters, ESC, the function and
// cursor-block keys, Enter, Backspace and stray bytes, in random batches. Every run must end
// cleanly (status 0, by a quit or at the end of the input) with the cursor on the screen at every
// wait. A failure names the seed and the keys, so the stream can be replayed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "issue/content.h"

// Under AddressSanitizer a run can also be checked for memory it left allocated.
#if defined(__SANITIZE_ADDRESS__)
#define QP_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QP_LEAK_CHECK 1
#endif
#endif
#ifdef QP_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Key streams from one seed; the same seed always gives the same stream.
class KeyStream {
 public:
  explicit KeyStream(uint32_t seed) : rng_(seed) {}

  // 0 to n-1, the same on every standard library.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  // One key as a DOS program reads it, or now and then a whole save: F2, a name, Enter.
  std::string key() {
    uint32_t pick = below(200);
    if (pick < 80) return std::string(1, letter());
    if (pick < 100) return harness::kEsc;
    if (pick < 140) return extended();
    if (pick < 152) return harness::kEnter;
    if (pick < 160) return harness::kBackspace;
    if (pick < 161) return std::string(1, below(2) ? 'Q' : 'q');
    if (pick < 162) return std::string(1, below(2) ? 'I' : 'i');
    if (pick < 176) return save();
    return std::string(1, stray_byte());
  }

  // Batches of one to eight keys, most of them one key.
  std::vector<std::string> batches(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      std::string batch;
      int keys = below(4) == 0 ? 1 + static_cast<int>(below(8)) : 1;
      for (int k = 0; k < keys; ++k) batch += key();
      out.push_back(batch);
    }
    return out;
  }

 private:
  // A letter that opens something somewhere: a Page One entry, a menu item, a page key, Return.
  char letter() {
    static const std::string pool = [] {
      std::string p = "ABCDEFGHJKLMNOPSTUVWXYZR";  // every item key and page key; not I or Q
      for (int i = 0; i < issue::page_one_entry_count; ++i) p += issue::page_one_entries[i].key;
      return p;
    }();
    char c = pool[below(static_cast<uint32_t>(pool.size()))];
    return below(3) == 0 ? static_cast<char>(c - 'A' + 'a') : c;
  }

  // F1, F2, PgUp, PgDn, Home, End mostly; now and then any scan code.
  std::string extended() {
    static const int codes[] = {59, 60, 73, 81, 71, 79, 61, 45, 72, 80};
    if (below(10) == 0) return harness::ext(static_cast<int>(below(256)));
    return harness::ext(codes[below(sizeof codes / sizeof codes[0])]);
  }

  // Any byte but '/', so that a name typed into the save dialog stays in the run's directory.
  char stray_byte() {
    uint8_t b = static_cast<uint8_t>(below(256));
    if (b == '/') b = '_';
    return static_cast<char>(b);
  }

  // F2 and a name of up to 16 bytes (longer than the field takes), then Enter.
  std::string save() {
    std::string keys = harness::kF2;
    int length = static_cast<int>(below(17));
    for (int i = 0; i < length; ++i) keys += below(4) == 0 ? stray_byte() : letter();
    return keys + harness::kEnter;
  }

  std::mt19937 rng_;
};

// The keys of a run, readable in a failure message.
std::string describe(const std::vector<std::string>& batches) {
  std::string out;
  for (const std::string& batch : batches) {
    out += '[';
    for (unsigned char c : batch) {
      if (c >= 0x21 && c < 0x7F && c != '\\') {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    out += ']';
  }
  return out;
}

// True when the cursor of `m` is on the screen.
bool cursor_on_screen(const console::ScreenModel& m) {
  return m.cursor_row() >= 1 && m.cursor_row() <= console::kRows && m.cursor_col() >= 1 &&
         m.cursor_col() <= console::kCols;
}

// Runs the program in a fresh directory of its own, which is removed afterwards with whatever the
// run saved into it.
harness::Run run_in_fresh_dir(const std::vector<std::string>& args,
                              const std::vector<std::string>& batches) {
  harness::ScratchDir dir;
  return harness::run(args, batches);
}

// What is wrong with run `r`, or "" when it ended as it must.
std::string faults(const harness::Run& r) {
  std::string out;
  if (r.status != 0) out += "exit status " + std::to_string(r.status) + "; ";
  if (r.reason != console::ExitReason::quit && r.reason != console::ExitReason::end_of_input)
    out += "ended for reason " + std::to_string(static_cast<int>(r.reason)) + "; ";
  for (size_t i = 0; i < r.frames.size(); ++i) {
    if (!cursor_on_screen(r.frames[i])) {
      out += "cursor off the screen at wait " + std::to_string(i) + " (row " +
             std::to_string(r.frames[i].cursor_row()) + ", column " +
             std::to_string(r.frames[i].cursor_col()) + "); ";
      break;
    }
  }
  if (!cursor_on_screen(r.final_screen)) out += "cursor off the screen at the end; ";
  return out;
}

// A stream that once went wrong, cut down to the keys that matter.
struct KnownStream {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> batches;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const KnownStream& c, std::ostream* os) { *os << c.name; }

class KnownStreams : public testing::TestWithParam<KnownStream> {};

TEST_P(KnownStreams, EndCleanlyAndLeaveNothingAllocated) {
  const KnownStream& c = GetParam();
  harness::Run r = run_in_fresh_dir(c.args, c.batches);
  EXPECT_EQ(faults(r), "");
  EXPECT_EQ(r.batches_used, static_cast<int>(c.batches.size()));
#ifdef QP_LEAK_CHECK
  // Leaks are counted for the whole process: run one case alone to tell whose they are.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory was left allocated";
#endif
}

// The help window's saved screen must not be lost when the input ends while the window is up.
INSTANTIATE_TEST_SUITE_P(
    RandomKeys, KnownStreams,
    testing::Values(KnownStream{"end_under_page_one_help", {}, {"1", "2", harness::kF1}},
                    KnownStream{"end_under_menu_help", {}, {"1", "2", "e", harness::kF1}},
                    KnownStream{"end_under_article_help", {}, {"1", "2", "e", "a", harness::kF1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RandomKeys, SeededStreamsEndCleanlyWithTheCursorOnTheScreen) {
  constexpr uint32_t kSeeds = 300;
  int failures = 0;
  for (uint32_t seed = 1; seed <= kSeeds && failures < 5; ++seed) {
    KeyStream keys(seed);
    std::vector<std::string> args;
    if (keys.below(2) == 0) args.push_back("/0");
    std::vector<std::string> batches = keys.batches(20 + static_cast<int>(keys.below(100)));
    harness::Run r = run_in_fresh_dir(args, batches);
    std::string wrong = faults(r);
    if (!wrong.empty()) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << (args.empty() ? "" : " with /0") << ": " << wrong
                    << "\nkeys: " << describe(batches);
    }
  }
}

}  // namespace
