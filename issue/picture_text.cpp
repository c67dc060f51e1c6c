// The words of the issue's pictures, looked up by the hash of a screen's bytes.
#include "issue/picture_text.h"

namespace issue {

const char* picture_text(Screen screen) {
  const PictureText* found = find_by_hash(picture_texts, picture_text_count, screen);
  return found ? found->text : nullptr;
}

}  // namespace issue
