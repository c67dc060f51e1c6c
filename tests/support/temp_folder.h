// A new folder of the system's temporary folder for a test, on any system.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

// The folder's path: PREFIX and a random part, made empty (aborts when none can be made).
inline std::string new_temporary_folder(const std::string& prefix) {
  std::random_device random;
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path p = temp / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(p, ec)) return p.string();
  }
  std::abort();
}
