// The words of the issue's pictures, looked up by the hash of a screen's bytes.
#include "issue/picture_text.h"

#include <algorithm>

namespace issue {

const char* picture_text(Screen screen) {
  if (!screen) return nullptr;
  uint64_t hash = screen_hash(screen);
  const PictureText* end = picture_texts + picture_text_count;
  const PictureText* found = std::lower_bound(
      picture_texts, end, hash, [](const PictureText& t, uint64_t h) { return t.hash < h; });
  return found != end && found->hash == hash ? found->text : nullptr;
}

}  // namespace issue
