// A whole file's bytes, for tests that check what the program wrote.
#pragma once

#include <cstdio>
#include <string>

namespace support {

// The file's bytes; "" when it cannot be opened, and then `*exists` (when given) is false.
inline std::string read_file(const std::string& path, bool* exists = nullptr) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (exists) *exists = f != nullptr;
  if (!f) return {};
  std::string data;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  return data;
}

}  // namespace support
