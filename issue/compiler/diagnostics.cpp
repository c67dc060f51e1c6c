// Problems found while compiling the issue.
#include "issue/compiler/diagnostics.h"

#include <algorithm>

namespace content {

void Diagnostics::error(std::string_view where, int line, std::string message) {
  items.push_back({Level::error, std::string(where), line, std::move(message)});
}

void Diagnostics::warning(std::string_view where, int line, std::string message) {
  items.push_back({Level::warning, std::string(where), line, std::move(message)});
}

// Warnings do not count: a list holding only those answers false.
bool Diagnostics::has_errors() const { return count(Level::error) > 0; }

int Diagnostics::count(Level level) const {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [&](const Diagnostic& d) { return d.level == level; }));
}

std::string format(const Diagnostic& d) {
  std::string out = d.where;
  if (d.line > 0) out += ":" + std::to_string(d.line);
  out += d.level == Level::error ? ": error: " : ": warning: ";
  out += d.message;
  return out;
}

}  // namespace content
