// Random key streams against the whole magazine: it must never crash, never hang, never put the
// cursor off the screen, and never write without end while no key is read.
//
// Input: the first byte chooses the start (odd: "/0", even: no arguments). The rest is the keys,
// cut into batches: a 0xFF byte ends a batch (0xFF 0xFF types 0xFF itself). A batch is released
// each time the program waits with nothing typed ahead; after the last one the input ends.
// Every '/' and '.' becomes '_' so that a name typed into the save dialog stays in the fuzzer's
// private directory: every run works there and leaves it empty. The fuzzer's own paths (corpus,
// crash files) stay relative to where it was started.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "shell/shell.h"

namespace {

constexpr uint8_t kBatchEnd = 0xFF;

// Output calls and bytes allowed between two key reads. A screen is a few kilobytes and a key
// causes a handful of them; far past these limits the program is writing in a loop.
constexpr unsigned long kMaxCallsPerKey = 20000;
constexpr unsigned long kMaxBytesPerKey = 8ul << 20;

// What the output path and the key source share: the writes since the last key read.
struct Counters {
  unsigned long calls = 0;
  unsigned long bytes = 0;
  unsigned long reads_after_end = 0;
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "program_fuzzer: %s\n", what);
  std::abort();
}

// Checks the screen the reader would see.
void check_model(const console::ScreenModel& m) {
  if (m.cursor_row() < 1 || m.cursor_row() > console::kRows || m.cursor_col() < 1 ||
      m.cursor_col() > console::kCols)
    fail("the cursor is off the screen");
}

// Counts every write and aborts when the program writes without reading a key.
class CountingOutput : public console::Output {
 public:
  explicit CountingOutput(Counters& c) : c_(c) {}
  void stream(std::string_view bytes) override {
    c_.bytes += bytes.size();
    count();
  }
  void windows_changed(const console::ScreenModel& model) override {
    check_model(model);
    count();
  }
  void present(const console::ScreenModel& model) override {
    check_model(model);
    count();
  }
  void bell() override { count(); }
  void finish(const console::ScreenModel& model) override { check_model(model); }

 private:
  void count() {
    ++c_.calls;
    if (c_.calls > kMaxCallsPerKey || c_.bytes > kMaxBytesPerKey)
      fail("the program keeps writing without reading a key");
  }
  Counters& c_;
};

// Releases one batch each time the program waits with nothing typed ahead; ends the input after
// the last.
class BatchKeys : public console::KeySource {
 public:
  BatchKeys(Counters& c, std::deque<std::string> batches) : c_(c), batches_(std::move(batches)) {}
  bool key_waiting() override { return !typed_.empty(); }
  uint8_t next_key(console::Output&, const console::ScreenModel& model) override {
    check_model(model);
    c_.calls = 0;
    c_.bytes = 0;
    while (typed_.empty()) {
      if (batches_.empty()) {
        // The program must unwind on the first end of input; asking again and again means it
        // swallowed the exit and loops.
        if (++c_.reads_after_end > 1000) fail("keys read again and again after the input ended");
        console::program_exit(0, console::ExitReason::end_of_input);
      }
      typed_.insert(typed_.end(), batches_.front().begin(), batches_.front().end());
      batches_.pop_front();
    }
    uint8_t key = static_cast<uint8_t>(typed_.front());
    typed_.pop_front();
    return key;
  }

 private:
  Counters& c_;
  std::deque<std::string> batches_;
  std::deque<char> typed_;
};

// Cuts the fuzzer's bytes into batches of keys.
std::deque<std::string> batches_of(std::span<const uint8_t> data) {
  std::deque<std::string> batches(1);
  for (size_t i = 0; i < data.size(); ++i) {
    uint8_t b = data[i];
    if (b == kBatchEnd) {
      if (i + 1 < data.size() && data[i + 1] == kBatchEnd) {
        batches.back() += static_cast<char>(kBatchEnd);
        ++i;
      } else {
        batches.emplace_back();
      }
      continue;
    }
    if (b == '/' || b == '.') b = '_';
    batches.back() += static_cast<char>(b);
  }
  return batches;
}

// Where the fuzzer was started, and the private directory the runs work in (made once a process).
std::string home_dir, work_dir;

void make_work_dir() {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) fail("cannot tell the working directory");
  home_dir = cwd;
  const char* root = std::getenv("TMPDIR");
  std::string tmpl = std::string(root && *root ? root : "/tmp") + "/quillpost-fuzz-XXXXXX";
  if (!::mkdtemp(tmpl.data())) fail("cannot make a working directory");
  work_dir = tmpl;
  std::atexit([] { ::rmdir(work_dir.c_str()); });
}

void enter(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) fail("cannot change the working directory");
}

// Removes every file the run saved; the program makes no directories.
void empty_work_dir() {
  DIR* dir = ::opendir(".");
  if (!dir) fail("cannot list the working directory");
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names)
    if (::unlink(name.c_str()) != 0 && ::rmdir(name.c_str()) != 0)
      fail("cannot remove a saved file");
}

}  // namespace

// A crash leaves the process in the private directory: unless told otherwise, libFuzzer is to
// write its crash files where it was started.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  make_work_dir();
  // No kept reading position comes in from whoever runs the fuzzer: runs stay reproducible.
  ::setenv("XDG_STATE_HOME", "/nonexistent/quillpost-fuzz-state", 1);
  for (int i = 1; i < *argc; ++i)
    if (std::string_view((*argv)[i]).starts_with("-artifact_prefix=")) return 0;
  static std::string prefix = "-artifact_prefix=" + home_dir + "/";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<std::string_view> args;
  if (data[0] & 1) args.push_back("/0");
  Counters counters;
  enter(work_dir);
  console::install(std::make_unique<CountingOutput>(counters),
                   std::make_unique<BatchKeys>(counters, batches_of({data + 1, size - 1})));
  try {
    shell::start(args);
  } catch (const console::ProgramExit& e) {
    if (e.status != 0) fail("the program ended with a non-zero status");
    if (e.reason != console::ExitReason::quit && e.reason != console::ExitReason::end_of_input)
      fail("the program ended for a reason scripted keys cannot give");
  }
  console::uninstall();
  empty_work_dir();
  enter(home_dir);
  return 0;
}
