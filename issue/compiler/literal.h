// C++ string literals for the generated tables.
#pragma once

#include <string>
#include <string_view>

namespace content {

// `bytes` as one or more adjacent C++ string literals (the compiler joins them), broken after
// every LF and otherwise every ~100 source columns, each piece on its own line after `indent`.
// Printable ASCII stands for itself except backslash, the double quote and a "?" after a "?";
// every other byte is a three-digit octal escape, which can never swallow the digit after it.
std::string cpp_literal(std::string_view bytes, std::string_view indent = "    ");

}  // namespace content
