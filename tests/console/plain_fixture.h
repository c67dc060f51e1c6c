// What the plain-lines tests share: text drawn as the program draws it, and a reading of the kind
// the magazine hands over, in a form of its own so that the mechanism is seen to use what it is
// given.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/screen_model.h"
#include "console/screen_note.h"

namespace plain_fixture {

using console::ScreenModel;
using Lines = std::vector<std::string>;

// `utf8` in CP437, every LF as CR LF (as the program sends text).
inline std::string cp437(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    auto c = console::utf8_decode(utf8);
    if (!c) std::abort();
    utf8.remove_prefix(c->length);
    if (c->cp == '\n') out += '\r';
    auto b = console::unicode_to_cp437(c->cp);
    if (!b) std::abort();
    out += static_cast<char>(*b);
  }
  return out;
}

// The screen after a clear and `utf8` (with ANSI sequences in it, if any).
inline ScreenModel screen(std::string_view utf8) {
  ScreenModel m;
  m.feed("\x1B[2J" + cp437(utf8));
  return m;
}

// Keys marked "[X]", cells in dark grey unsaid, a row of '~' a rule.
inline size_t bracket_marker(std::string_view s) {
  return s.size() >= 3 && s[0] == '[' && s[1] >= 'A' && s[1] <= 'Z' && s[2] == ']' ? 3 : 0;
}
inline int dark_grey(const console::Grid& cells, int row, int col) {
  int n = 0;
  while (col + n <= console::kCols && (cells[(row - 1) * console::kCols + col - 1 + n].attr & 0x0F) == 8) ++n;
  return n;
}
inline bool tilde_rule(const console::Grid& cells, int row, int first, int last) {
  int tildes = 0;
  for (int col = first; col <= last; ++col) {
    uint8_t ch = cells[(row - 1) * console::kCols + col - 1].ch;
    if (ch != ' ' && ch != '~') return false;
    tildes += ch == '~';
  }
  return tildes > 0;
}
inline std::string shouted(std::string_view line) {
  std::string out(line);
  for (size_t at; (at = out.find("BBS")) != std::string::npos;) out.replace(at, 3, "board");
  return out;
}
inline const console::Reading kReading{bracket_marker, dark_grey, tilde_rule, shouted};
inline const console::Reading kNone{};

}  // namespace plain_fixture
