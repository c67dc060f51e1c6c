// The pictures' words, from the issue's tables.
#include "edition/picture_words.h"

#include "issue/picture_text.h"

namespace edition {

std::string picture_words(const IssuePage& page, size_t screen) {
  issue::Screen source = screen < page.sources.size() ? page.sources[screen] : nullptr;
  const char* text = source ? issue::picture_text(source) : nullptr;
  if (!text) return "";
  // One spoken line a line: in a name they read as sentences, one after the other.
  std::string words;
  for (const char* c = text; *c; ++c) words += *c == '\n' ? ' ' : *c;
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

}  // namespace edition
