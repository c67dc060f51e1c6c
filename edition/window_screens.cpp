// Drawing the pop-ups through their own code on a console of our own.
#include "edition/window_screens.h"

#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "console/backend.h"
#include "console/console.h"
#include "console/dos.h"
#include "edition/types.h"
#include "issue/content.h"
#include "popups/help.h"
#include "popups/save_dialog.h"
#include "reader/reading.h"
#include "reader/search.h"
#include "remote/limits.h"

namespace edition {
namespace {

// An output path that shows nothing: the console's model is all we need.
class NoOutput : public console::Output {
 public:
  void stream(std::string_view) override {}
  void windows_changed(const console::ScreenModel&) override {}
  void present(const console::ScreenModel&) override {}
  void bell() override {}
  void finish(const console::ScreenModel&) override {}
};

// Keys from a script; the screen as it stands at each wait is kept.
class ScriptedKeys : public console::KeySource {
 public:
  ScriptedKeys(std::string keys, std::vector<console::ScreenModel>& waits)
      : keys_(std::move(keys)), waits_(waits) {}
  bool key_waiting() override { return false; }  // every key is typed after a wait
  uint8_t next_key(console::Output&, const console::ScreenModel& model) override {
    waits_.push_back(model);
    if (next_ >= keys_.size()) throw EditionError("a pop-up window waited for more keys than scripted");
    return static_cast<uint8_t>(keys_[next_++]);
  }

 private:
  std::string keys_;
  size_t next_ = 0;
  std::vector<console::ScreenModel>& waits_;
};

constexpr char kEsc = 27;
constexpr size_t kAtEnd = static_cast<size_t>(-1);  // the screen when `draw` returns

// The screen at wait `wait` of `draw`, run on a fresh console showing `under`, given `keys`.
console::ScreenModel drawn(std::string_view under, std::string keys, size_t wait,
                           void (*draw)()) {
  std::vector<console::ScreenModel> waits;
  console::install(std::make_unique<NoOutput>(), std::make_unique<ScriptedKeys>(std::move(keys), waits));
  console::show_text(under);
  draw();
  console::ScreenModel shown = wait < waits.size() ? waits[wait] : console::screen();
  console::uninstall();
  if (wait != kAtEnd && wait >= waits.size())
    throw EditionError("a pop-up window did not wait where expected");
  return shown;
}

// What the reader sees when the program waits on Page One, and on the first page of the long
// article with its prompt (the screens the reader calls the windows from).
std::string page_one() { return console::dos::text_mode(std::string(issue::page_one) + "\n"); }
const issue::Article* long_article() { return issue::editors_corner.items[1].article; }
std::string first_page(const issue::Article& a) {
  return console::dos::text_mode(std::string(a.pages[0]) + "\n" + std::string(reader::kPagePrompt));
}

// A caller's notice: the limits' own pop-up, as their clock brings it.
template <bool Idle>
void notice() {
  remote::Limits limits(Idle ? 1e-6 : -1, Idle ? -1 : 30);
  std::this_thread::sleep_for(std::chrono::milliseconds(Idle ? 2 : 0));
  limits.act();
}

}  // namespace

std::vector<WindowScreen> window_screens() {
  const issue::Article* article = long_article();
  const issue::Article* bulletin = &issue::announcements;
  std::string page = first_page(*article);
  std::vector<WindowScreen> out;
  // F1 is the zero byte's scan code 59 (the zero itself the caller has read); ESC closes.
  const std::string f1 = {static_cast<char>(popups::kF1), kEsc};
  out.push_back({"01-help-page-one", "Help over Page One",
                 drawn(page_one(), f1, 1, [] { popups::extended_key(1); }), nullptr});
  out.push_back({"02-help-reading", "Help while reading",
                 drawn(page, f1, 1, [] { popups::extended_key(2); }), article});
  out.push_back({"03-search", "Search (F3) and its hits",
                 drawn(page, std::string("modem\r") + kEsc, 6, reader::search_window), article});
  out.push_back({"04-save-dialog", "Save this article (F2)",
                 drawn(page, std::string("NODES.TXT") + kEsc, 9, [] { popups::save_dialog(); }),
                 article});
  out.push_back({"05-save-notice", "Bulletins cannot be saved",
                 drawn(first_page(*bulletin), " ", 0, popups::save_notice), bulletin});
  out.push_back({"06-idle-notice", "Idle notice to a caller",
                 drawn(page, "", kAtEnd, notice<true>), article});
  out.push_back({"07-time-notice", "One minute left, to a caller",
                 drawn(page, "", kAtEnd, notice<false>), article});
  return out;
}

}  // namespace edition
