// The reading loops for savable articles and for bulletins.
#include "console/console.h"
#include "export/saved_article.h"
#include "popups/save_dialog.h"
#include "reader/reading.h"

namespace reader {

void read_article(const issue::Article& article) {
  console::show_text("\x1B[2J");
  int16_t page = 0;
  console::show_screen(article.pages[0]);
  for (;;) {
    page = page_prompt(page, article.count);
    if (page == kLeave || page == article.count) return;
    if (page == kSave) {
      // A cancelled or failed save leaves the article.
      if (popups::save_dialog() != 0) return;
      for (int16_t i = 0; i < article.count; ++i) exporter::export_page(article.pages[i]);
      if (!exporter::save_file.close()) {
        popups::save_failed();
        return;
      }
      page = 0;
    }
    console::show_screen(article.pages[page]);
  }
}

void read_bulletin(const issue::Article& article) {
  int16_t page = 0;
  console::show_screen(article.pages[0]);
  for (;;) {
    page = page_prompt(page, article.count);
    if (page == kLeave || page == article.count) return;
    if (page == kSave) {
      popups::save_notice();
      page = 0;
    }
    console::show_screen(article.pages[page]);
  }
}

}  // namespace reader
