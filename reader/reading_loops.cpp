// The reading loops for savable articles and for bulletins.
#include "console/console.h"
#include "export/saved_article.h"
#include "popups/save_dialog.h"
#include "reader/position.h"
#include "reader/reading.h"

namespace reader {
namespace {

// Shows the article page by page from `first` until the reader leaves it. F2 calls `save`, which
// answers true to go on at the first page and false to leave the article.
template <typename Save>
void page_through(const issue::Article& article, int16_t first, Save save) {
  int16_t page = (first >= 0 && first < article.count) ? first : int16_t{0};
  for (;;) {
    at_page(article, page);
    console::show_screen(article.pages[page]);
    page = page_prompt(page, article.count);
    if (page == kLeave || page == article.count) return;
    if (page == kSave) {
      if (!save()) return;
      page = 0;
    }
  }
}

// Saves the whole article: the dialog, the header, every page, the close. False when the reader
// aborted or the file could not be opened or written.
bool save_article(const issue::Article& article) {
  if (popups::save_dialog() != 0) return false;
  for (int16_t i = 0; i < article.count; ++i) exporter::export_page(article.pages[i]);
  if (!exporter::save_file.close()) {
    popups::save_failed();
    return false;
  }
  return true;
}

}  // namespace

void read_article(const issue::Article& article, int16_t first_page) {
  console::show_text("\x1B[2J");
  page_through(article, first_page, [&] { return save_article(article); });
}

void read_bulletin(const issue::Article& article, int16_t first_page) {
  page_through(article, first_page, [] {
    popups::save_notice();
    return true;
  });
}

}  // namespace reader
