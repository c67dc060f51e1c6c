// Problems found while compiling the issue, each tied to a file and line or to a screen's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace content {

enum class Level { error, warning };

struct Diagnostic {
  Level level;
  std::string where;  // a content file relative to the content folder, or a screen's name
  int line;           // 1-based; 0 when the problem belongs to the whole file or screen
  std::string message;
};

// Collects diagnostics in the order they are found.
struct Diagnostics {
  std::vector<Diagnostic> items;

  void error(std::string_view where, int line, std::string message);
  void warning(std::string_view where, int line, std::string message);
  bool has_errors() const;
  int count(Level level) const;
};

// "where:line: error: message" (the line left out when it is 0).
std::string format(const Diagnostic& d);

}  // namespace content
