// A whole file's bytes, for tests that check what the program wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace support {

// The file's bytes; "" when it cannot be opened, and then `*exists` (when given) is false. The
// path is UTF-8, as the program's own paths are, on every system.
inline std::string read_file(const std::string& path, bool* exists = nullptr) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
  if (exists) *exists = in.is_open();
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace support
