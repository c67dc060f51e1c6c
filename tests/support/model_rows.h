// The rows of a screen model as text, for tests that feed it bytes and compare what it shows.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace support {

// The character bytes of one row, trailing blanks dropped.
inline std::string row_text(const console::ScreenModel& m, int row) {
  std::string s;
  for (int c = 1; c <= console::kCols; ++c) s += static_cast<char>(m.cell(row, c).ch);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Every row of the screen as text, for readable failures.
inline std::string screen_text(const console::ScreenModel& m) {
  std::string s;
  for (int r = 1; r <= console::kRows; ++r) s += std::to_string(r) + "|" + row_text(m, r) + "\n";
  return s;
}

// A fresh screen model fed `bytes`.
inline console::ScreenModel fed(const std::string& bytes) {
  console::ScreenModel m;
  m.feed(bytes);
  return m;
}

}  // namespace support
