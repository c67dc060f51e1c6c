// Drawing the pop-ups through their own code on a console of our own.
#include "edition/window_screens.h"

#include <memory>
#include <string_view>
#include <utility>

#include "console/backend.h"
#include "console/console.h"
#include "edition/shown.h"
#include "edition/types.h"
#include "issue/content.h"
#include "popups/help.h"
#include "popups/save_dialog.h"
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

// The first article of `section` and its submenus, in reading order, with two pages or more.
const issue::Article* long_article_in(const issue::Section& section) {
  for (int i = 0; i < section.item_count; ++i) {
    const issue::MenuItem& it = section.items[i];
    if (it.kind == issue::ItemKind::article && it.article->count >= 2) return it.article;
    if (it.kind == issue::ItemKind::submenu)
      if (const issue::Article* a = long_article_in(*it.submenu)) return a;
  }
  return nullptr;
}


// A caller's notices, the limits' own pop-ups: the idle one put up as its time would, the time
// line as a caller with 30 seconds left gets it at once.
void idle_notice() { remote::Limits(-1, -1).show_idle_notice(); }
void time_notice() { remote::Limits(-1, 30).act(); }

}  // namespace

WindowOrigins window_origins(std::span<const issue::PageOneEntry> entries) {
  WindowOrigins o;
  for (const issue::PageOneEntry& e : entries) {
    if (e.bulletin && !o.bulletin) o.bulletin = e.bulletin;
    if (e.section && !o.article) o.article = long_article_in(*e.section);
  }
  if (!o.article) throw EditionError("the issue has no article of two pages or more to call the windows from");
  if (!o.bulletin) throw EditionError("the issue has no bulletin to call the save notice from");
  return o;
}

std::vector<WindowScreen> window_screens() {
  const auto [article, bulletin] =
      window_origins({issue::page_one_entries, static_cast<size_t>(issue::page_one_entry_count)});
  std::string page = shown_page(article->pages[0]);
  std::vector<WindowScreen> out;
  // F1 is the zero byte's scan code 59 (the zero itself the caller has read); ESC closes.
  const std::string f1 = {static_cast<char>(popups::kF1), kEsc};
  out.push_back({"01-help-page-one", "Help over Page One",
                 drawn(shown_screen(issue::page_one), f1, 1, [] { popups::extended_key(1); }), nullptr});
  out.push_back({"02-help-reading", "Help while reading",
                 drawn(page, f1, 1, [] { popups::extended_key(2); }), article});
  out.push_back({"03-search", "Search (F3) and its hits",
                 drawn(page, std::string("modem\r") + kEsc, 6, reader::search_window), article});
  out.push_back({"04-save-dialog", "Save this article (F2)",
                 drawn(page, std::string("ARTICLE.TXT") + kEsc, 11, [] { popups::save_dialog(); }),
                 article});
  out.push_back({"05-save-notice", "Bulletins cannot be saved",
                 drawn(shown_page(bulletin->pages[0]), " ", 0, popups::save_notice), bulletin});
  out.push_back({"06-idle-notice", "Idle notice to a caller",
                 drawn(page, "", kAtEnd, idle_notice), article});
  out.push_back({"07-time-notice", "One minute left, to a caller",
                 drawn(page, "", kAtEnd, time_notice), article});
  return out;
}

}  // namespace edition
