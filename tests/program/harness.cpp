// The scripted console behind the whole-program tests.
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <span>

#include "../support/temp_folder.h"
#include "console/backend.h"
#include "shell/shell.h"

namespace harness {
namespace {

// Records the stream and the screen at every wait.
class RecordingOutput : public console::Output {
 public:
  // Holds a reference, so the Run must outlive this object; run_on keeps both in that order.
  explicit RecordingOutput(Run& run) : run_(run) {}
  void stream(std::string_view bytes) override { run_.bytes.append(bytes); }
  void windows_changed(const console::ScreenModel& model) override {
    run_.window_frames.push_back(model);
  }
  // Both vectors grow by one here, so frames[i] and bytes_at_wait[i] describe the same wait. The
  // model is copied, and what the program draws later leaves the recorded frame as it was.
  void present(const console::ScreenModel& model) override {
    run_.frames.push_back(model);
    run_.bytes_at_wait.push_back(run_.bytes.size());
  }
  void bell() override { ++run_.bells; }
  void finish(const console::ScreenModel& model) override { run_.final_screen = model; }

 private:
  Run& run_;
};

// Hands everything to two output paths: the recording and the path under test.
class TeeOutput : public console::Output {
 public:
  TeeOutput(Run& run, std::unique_ptr<console::Output> first,
            std::unique_ptr<console::Output> second)
      : run_(run), first_(std::move(first)), second_(std::move(second)) {}
  void stream(std::string_view bytes) override {
    first_->stream(bytes);
    second_->stream(bytes);
  }
  void windows_changed(const console::ScreenModel& model) override {
    first_->windows_changed(model);
    second_->windows_changed(model);
  }
  // The size is taken after the second path has presented, so plain_at_wait includes whatever that
  // path wrote for this very wait.
  void present(const console::ScreenModel& model) override {
    first_->present(model);
    second_->present(model);
    run_.plain_at_wait.push_back(run_.plain.size());
  }
  void screen_restored(const console::ScreenModel& model) override {
    first_->screen_restored(model);
    second_->screen_restored(model);
  }
  void bell() override {
    first_->bell();
    second_->bell();
  }
  // Notes, asides and the farewell go to the second path alone, because the recording keeps none
  // of them; whether notes are wanted is therefore that path's answer too.
  bool takes_notes() const override { return second_->takes_notes(); }
  void note(const console::ScreenNote& n) override { second_->note(n); }
  void window_note(const console::ScreenNote& n) override { second_->window_note(n); }
  void read_with(const console::Reading& r) override { second_->read_with(r); }
  void aside(std::string_view line) override { second_->aside(line); }
  void farewell(std::string_view line) override { second_->farewell(line); }
  void finish(const console::ScreenModel& model) override {
    first_->finish(model);
    second_->finish(model);
  }
  void forget() override {
    first_->forget();
    second_->forget();
  }

 private:
  Run& run_;
  std::unique_ptr<console::Output> first_, second_;
};

// Releases one batch of keys each time the program waits with nothing typed ahead.
class ScriptedKeys : public console::KeySource {
 public:
  ScriptedKeys(Run& run, std::vector<std::string> batches)
      : run_(run), batches_(batches.begin(), batches.end()) {}
  // Tells of released keys only. Between batches it is false even when more batches remain, so the
  // program sees a typist who has not yet pressed the next key.
  bool key_waiting() override { return !typed_.empty(); }
  uint8_t next_key(console::Output&, const console::ScreenModel&) override {
    // A loop and not a single test, because an empty batch releases nothing: it is counted in
    // batches_used and the next one is taken. With no batch left, program_exit leaves by the
    // ProgramExit that run_on catches, so front() below is not reached with an empty queue.
    while (typed_.empty()) {
      if (batches_.empty()) console::program_exit(0, console::ExitReason::end_of_input);
      for (char c : batches_.front()) typed_.push_back(static_cast<uint8_t>(c));
      batches_.pop_front();
      ++run_.batches_used;
    }
    uint8_t key = typed_.front();
    typed_.pop_front();
    return key;
  }

 private:
  Run& run_;
  std::deque<std::string> batches_;
  std::deque<uint8_t> typed_;
};

constexpr const char* kNoState = "/nonexistent/quillpost-test-state";

// Where the reading position is kept: under XDG_STATE_HOME on POSIX systems, LOCALAPPDATA on
// Windows. Both are set, so the tests say nothing of which system they run on.
void keep_state_in(const char* folder) {
  for (const char* name : {"XDG_STATE_HOME", "LOCALAPPDATA"}) {
#ifdef _WIN32
    if (::_putenv_s(name, folder) != 0) std::abort();
#else
    // Going on after a failure could let the tests read or overwrite the reading position of the
    // person running them.
    if (::setenv(name, folder, 1) != 0) std::abort();
#endif
  }
}

// Before any test runs: nothing is kept.
const bool g_no_state = [] {
  keep_state_in(kNoState);
  return true;
}();

// Runs `body` with the recording, or with the recording and the plain-lines path.
Run run_on(const std::function<void()>& body, std::vector<std::string> batches,
           const console::PlainOptions* plain) {
  // The outputs, the key source and the lambda below all refer to this object, so it is declared
  // before them.
  Run result;
  std::unique_ptr<console::Output> out = std::make_unique<RecordingOutput>(result);
  if (plain) {
    auto lines = console::make_plain_output(
        [&result](std::string_view bytes) { result.plain.append(bytes); }, *plain);
    out = std::make_unique<TeeOutput>(result, std::move(out), std::move(lines));
  }
  console::install(std::move(out), std::make_unique<ScriptedKeys>(result, std::move(batches)));
  // A body that returns counts as status 0 and leaves reason at its default, quit. A script that
  // runs out of keys also has status 0, so only reason, then end_of_input, tells the two apart.
  try {
    body();
    result.status = 0;
  } catch (const console::ProgramExit& e) {
    result.status = e.status;
    result.reason = e.reason;
  }
  // Taken out before result is returned, since what was installed refers to it.
  console::uninstall();
  return result;
}

}  // namespace

// The braces list two characters, so the zero byte is kept; built from a C string, the result
// would be empty. ext(60) is a zero byte followed by 60.
std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

Run run_fn(const std::function<void()>& body, std::vector<std::string> batches) {
  return run_on(body, std::move(batches), nullptr);
}

Run run(std::vector<std::string> args, std::vector<std::string> batches) {
  // The views point into args, which lives until the run has ended.
  std::vector<std::string_view> views(args.begin(), args.end());
  return run_fn([&] { shell::start(views); }, std::move(batches));
}

Run run_plain(std::vector<std::string> args, std::vector<std::string> batches,
              console::PlainOptions options) {
  std::vector<std::string_view> views(args.begin(), args.end());
  return run_on([&] { shell::start(views); }, std::move(batches), &options);
}

Run run_from_page_one(std::vector<std::string> batches) {
  // One batch for each opening screen. The caller's first batch is then released at Page One.
  batches.insert(batches.begin(), {"1", "2"});
  Run r = run({}, std::move(batches));
  // Guards against a run that ended before its second wait. The byte stream is not cut, so the
  // offsets left in bytes_at_wait still fit it.
  size_t skip = std::min<size_t>(2, r.frames.size());
  r.frames.erase(r.frames.begin(), r.frames.begin() + skip);
  r.bytes_at_wait.erase(r.bytes_at_wait.begin(), r.bytes_at_wait.begin() + skip);
  r.batches_used -= 2;
  return r;
}

// Compares cells alone; the cursor may stand elsewhere.
bool shows(const console::ScreenModel& frame, std::string_view text) {
  return frame.cells() == screen_of(text).cells();
}

bool shows_page(const console::ScreenModel& frame, std::string_view page) {
  console::ScreenModel m = screen_of(page);
  m.feed(as_sent(kPrompt));
  return frame.cells() == m.cells();
}

// An LF that already has a CR gains another: CR LF becomes CR CR LF.
std::string as_sent(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

ScratchDir::ScratchDir() {
  // Has to be read before the working directory changes, or the destructor would have nowhere to
  // return to.
  home_ = std::filesystem::current_path().string();
  path_ = new_temporary_folder("quillpost-test-");
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // The folder is left first, because some systems refuse to remove the working directory. The
  // error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::current_path(home_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

StateDir::StateDir() {
  path_ = new_temporary_folder("quillpost-state-");
  keep_state_in(path_.c_str());
}

StateDir::~StateDir() {
  // Goes back to kNoState and not to the value found at construction, so these objects are not
  // meant to be nested.
  keep_state_in(kNoState);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace harness
