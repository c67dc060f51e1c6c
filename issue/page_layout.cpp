// The layouts of the issue's pages of text, looked up by the hash of a screen's bytes.
#include "issue/page_layout.h"

#include "issue/picture_text.h"

namespace issue {

const char* page_layout(Screen screen) {
  const PageLayout* found = find_by_hash(page_layouts, page_layout_count, screen);
  return found ? found->marks : nullptr;
}

}  // namespace issue
