// The reading loops for savable articles and for bulletins.
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "export/save_place.h"
#include "export/saved_article.h"
#include "popups/save_dialog.h"
#include "reader/position.h"
#include "reader/reading.h"
#include "reader/search.h"
#include "session/policy.h"

namespace reader {
namespace {

// Shows the article page by page from `first` until the reader leaves it. F2 calls `save` with
// the page on screen, which answers the page to go on at, or kLeave to leave the article.
template <typename Save>
void page_through(const issue::Article& article, int16_t first, std::string_view found, Save save) {
  int16_t page = (first >= 0 && first < article.count) ? first : int16_t{0};
  Here here({PlaceKind::page, nullptr, &article, page});
  for (;;) {
    here.move_to({PlaceKind::page, nullptr, &article, page});
    console::show_screen(article.pages[page]);
    if (!found.empty()) mark_words(found);  // until the page is turned or left
    found = {};
    int16_t next = page_prompt(page, article.count);
    if (next == kLeave || next == article.count) return;
    if (next == kSave) {
      next = save(page);
      if (next == kLeave) return;
    }
    page = next;
  }
}

// Says where the save went, for a reader who hears the screens: the path as typed (CP437), or
// for a remote caller only the file's name, their folder on the board being none of theirs.
void say_saved() {
  std::string_view path = saving::saved_path();
  if (!session::policy().save_dir.empty()) path.remove_prefix(path.rfind('/') + 1);
  std::string name;
  while (!path.empty()) {
    auto c = console::utf8_decode(path);
    if (!c) break;
    name += static_cast<char>(console::unicode_to_cp437(c->cp).value_or('?'));
    path.remove_prefix(c->length);
  }
  console::aside("Saved to " + name + ".");
}

// Saves the whole article: the dialog, the header, every page, the close; then the first page.
// Leaves the article when the reader aborted or the file could not be opened or written; stays on
// `page` when the session offers no saves.
int16_t save_article(const issue::Article& article, int16_t page) {
  int opened = popups::save_dialog();
  if (opened == 2) return page;
  if (opened != 0) return kLeave;
  for (int16_t i = 0; i < article.count; ++i) saving::export_page(article.pages[i]);
  if (!saving::save_file.close()) {
    if (const auto& failed = session::policy().failed)
      failed(saving::saved_path(), std::string("could not write: ") +
                                       std::strerror(saving::save_file.error()));
    popups::save_failed();
    return kLeave;
  }
  if (const auto& deliver = session::policy().deliver) deliver(saving::saved_path());
  say_saved();
  return 0;
}

}  // namespace

void read_article(const issue::Article& article, int16_t first_page, std::string_view found) {
  console::show_text("\x1B[2J");
  page_through(article, first_page, found, [&](int16_t page) { return save_article(article, page); });
}

void read_bulletin(const issue::Article& article, int16_t first_page, std::string_view found) {
  page_through(article, first_page, found, [](int16_t) {
    popups::save_notice();
    return int16_t{0};
  });
}

}  // namespace reader
