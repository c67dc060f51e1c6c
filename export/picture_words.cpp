// The pictures' words, from the issue's tables.
#include "export/picture_words.h"

namespace exporter {

std::string picture_words(const IssuePage&, size_t) {
  // The issue does not carry words for its pictures yet; the web edition names them by the text
  // they show until it does.
  return "";
}

}  // namespace exporter
