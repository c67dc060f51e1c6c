// Drop files as boards write them, line by line, for the tests of the parser and of the files
// on disk.
#pragma once

#include <string>
#include <vector>

namespace caller {

// Lines joined with CR LF, as boards write them.
inline std::string file_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// A DOOR32.SYS: telnet on descriptor 7, 45 minutes, ANSI.
inline std::vector<std::string> door32() {
  return {"2", "7", "38400", "Inkwell BBS 2.1", "12", "Della Harmon", "Inkwell", "100", "45", "1",
          "1"};
}

}  // namespace caller
