// The folder listing.
#include "edition/listing.h"

#include <algorithm>

#include "console/dos.h"

namespace edition {

// Rows are kept in the order they are added and laid out only in text(), because the column width
// depends on the longest name.
void Listing::add(std::string name, std::string description) {
  rows_.emplace_back(std::move(name), std::move(description));
}

std::string Listing::text(bool crlf) const {
  size_t width = 0;
  for (const auto& r : rows_) width = std::max(width, r.first.size());
  std::string out;
  for (const auto& r : rows_) {
    // Names of 5 and 8 bytes get 5 and 2 blanks.
    out += r.first + std::string(width - r.first.size() + 2, ' ') + r.second;
    out += crlf ? console::dos::kLineEnd : "\n";
  }
  return out;
}

}  // namespace edition
