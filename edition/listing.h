// The index.txt of an export folder: every file written and what it holds, one a line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace edition {

class Listing {
 public:
  void add(std::string name, std::string description);
  // The lines, names padded to one column; CR LF or LF line ends.
  std::string text(bool crlf) const;

 private:
  std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace edition
