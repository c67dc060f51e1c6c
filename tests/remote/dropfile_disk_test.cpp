// Drop files on disk: a missing one, a folder, and the symbolic links boards make to a node's
// drop file, followed only to a file with a drop file's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caller.h"
#include "drop_lines.h"
#include "remote/dropfile.h"

namespace {

using caller::door32;
using caller::file_of;
using caller::TempDir;

TEST(DropFileOnDisk, AMissingFileSaysWhy) {
  std::string error;
  EXPECT_FALSE(remote::read_drop_file("/nonexistent/DOOR32.SYS", error).has_value());
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A drop file named through a symbolic link: followed only to a file with a drop file's name.
TEST(DropFileOnDisk, ALinkIsFollowedOnlyToADropFile) {
  TempDir dir;
  dir.write("secret.txt", "root:x:0:0:root:/root:/bin/bash\n" + file_of(door32()));
  std::filesystem::create_directory(dir.path() + "/node1");
  dir.write("node1/DOOR32.SYS", file_of(door32()));
  std::filesystem::create_symlink(dir.path() + "/secret.txt", dir.path() + "/DOOR32.SYS");
  std::filesystem::create_symlink("node1/DOOR32.SYS", dir.path() + "/door32.sys");
  std::filesystem::create_symlink(dir.path() + "/door32.sys", dir.path() + "/Door32.Sys");
  std::string error;
  EXPECT_FALSE(remote::read_drop_file(dir.path() + "/DOOR32.SYS", error).has_value());
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_EQ(error.find("root"), std::string::npos) << error;
  for (const char* link : {"/door32.sys", "/Door32.Sys"}) {
    error.clear();
    auto d = remote::read_drop_file(dir.path() + link, error);
    ASSERT_TRUE(d.has_value()) << link << ": " << error;
    EXPECT_EQ(d->alias, "Inkwell");
  }
  // A link to a folder named as a drop file is still no regular file.
  std::filesystem::create_directory(dir.path() + "/DORINFO1.DEF");
  std::filesystem::create_symlink(dir.path() + "/DORINFO1.DEF", dir.path() + "/dorinfo2.def");
  error.clear();
  EXPECT_FALSE(remote::read_drop_file(dir.path() + "/dorinfo2.def", error).has_value());
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(DropFileOnDisk, AFolderIsNoDropFile) {
  std::string error;
  EXPECT_FALSE(remote::read_drop_file("/tmp", error).has_value());
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
