// A replace is atomic: the file is the old one or the whole new one, and no temporary file stays.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"

namespace {

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempFolder {
  TempFolder() {
    path = std::filesystem::temp_directory_path() /
           ("quillpost-replace-" + std::to_string(platform::random_u64()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// Over a file another handle holds open the replace is still all or nothing: POSIX replaces it
// (the holder keeps the old bytes); Windows refuses while the holder does not share deletion, and
// then says so and leaves the old file whole. Either way no temporary file is left.
TEST(Replace, OverAFileAnotherHandleHasOpenIsAllOrNothing) {
  TempFolder dir;
  const std::filesystem::path file = dir.path / "position";
  ASSERT_EQ(platform::replace_file(file.string(), "old\n"), "");
  std::ifstream held(file, std::ios::binary);  // another handle on the old file
  ASSERT_TRUE(held.good());
  const std::string error = platform::replace_file(file.string(), "new\n", {.sync = true});
  EXPECT_EQ(read_all(file), error.empty() ? "new\n" : "old\n") << error;
  if (!error.empty()) {
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
  std::string line;
  std::getline(held, line);
  EXPECT_EQ(line, "old");
  std::string entries;
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    entries += e.path().filename().string() + " ";
  EXPECT_EQ(entries, "position ");
}

// Once the holder has let go, the replace goes through everywhere.
TEST(Replace, OverAFileOnceItsHolderHasLetGo) {
  TempFolder dir;
  const std::filesystem::path file = dir.path / "position";
  ASSERT_EQ(platform::replace_file(file.string(), "old\n"), "");
  { std::ifstream held(file, std::ios::binary); }
  EXPECT_EQ(platform::replace_file(file.string(), "new\n", {.sync = true}), "");
  EXPECT_EQ(read_all(file), "new\n");
}

TEST(Replace, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
  TempFolder dir;
  const std::filesystem::path missing = dir.path / "no-such-folder" / "position";
  EXPECT_NE(platform::replace_file(missing.string(), "new\n"), "");
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

}  // namespace
