// The generated string literals: parsed back the way a C++ compiler reads them, they give the
// bytes they were made from.
#include <gtest/gtest.h>

#include <optional>

#include "issue/compiler/literal.h"

namespace {

// Reads adjacent C++ narrow string literals separated by white space, with the escapes \\, \",
// \', \?, \n, \t and octal escapes of one to three digits. Anything else is a failure.
std::optional<std::string> parse_literals(std::string_view s) {
  std::string out;
  size_t i = 0;
  auto skip_space = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n')) ++i;
  };
  skip_space();
  if (i == s.size()) return std::nullopt;
  while (i < s.size()) {
    if (s[i] != '"') return std::nullopt;
    ++i;
    for (;;) {
      if (i >= s.size()) return std::nullopt;
      char c = s[i++];
      if (c == '"') break;
      auto u = static_cast<unsigned char>(c);
      if (c == '\n' || u < 32 || u >= 127) return std::nullopt;  // must have been escaped
      if (c == '?' && i < s.size() && s[i] == '?') return std::nullopt;  // a "??" left bare
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) return std::nullopt;
      char e = s[i++];
      if (e >= '0' && e <= '7') {
        int value = e - '0';
        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) value = value * 8 + (s[i++] - '0');
        out += static_cast<char>(value);
      } else if (e == '\\' || e == '"' || e == '\'' || e == '?') {
        out += e;
      } else if (e == 'n') {
        out += '\n';
      } else if (e == 't') {
        out += '\t';
      } else {
        return std::nullopt;  // \x and the rest are never written
      }
    }
    skip_space();
  }
  return out;
}

class LiteralRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(LiteralRoundTrip, GivesBackTheBytes) {
  std::string text = content::cpp_literal(GetParam());
  auto parsed = parse_literals(text);
  ASSERT_TRUE(parsed.has_value()) << text;
  EXPECT_EQ(*parsed, GetParam()) << text;
}

std::string all_bytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Literals, LiteralRoundTrip,
    testing::Values(std::string(), std::string("plain text"), all_bytes(),
                    std::string("\x1B[2J\x1B[0;1;33;44m\x1B[12;40Hhello\n"),
                    std::string("\0010\0377" "7\0334", 6),   // octal escapes followed by digits
                    std::string("\x1B" "123abcdef"),         // hex digits after a control byte
                    std::string("?\?=?\?/?\?'?\?(?\?)?\?!?\?<?\?>?\?-?\?\?"),
                    std::string("\\\"\\\\\"'\"\\"),
                    std::string("a line\nanother\n\n\nend"),
                    std::string(1000, '\xDB') + "tail",
                    std::string("\r\n\t\b\a\f\v")));

TEST(Literal, BreaksAfterLineFeedsAndLongRuns) {
  std::string text = content::cpp_literal("one\ntwo\n" + std::string(250, 'x'), "  ");
  EXPECT_EQ(text.substr(0, 18), "\"one\\012\"\n  \"two\\0");
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    EXPECT_LE(end - start, 110u);
  }
}

TEST(Literal, NeverWritesAHexEscape) {
  EXPECT_EQ(content::cpp_literal(all_bytes()).find("\\x"), std::string::npos);
}

}  // namespace
