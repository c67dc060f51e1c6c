// Remote saves under pressure: many callers saving into one folder at once (each its own process,
// as callers are), and a disk that fills up during a save.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "caller.h"
#include "export/save_place.h"
#include "export/saved_article.h"
#include "session/policy.h"

namespace {

using caller::TempDir;
namespace fs = std::filesystem;

// The session of a telnet guest saving into `root`.
void guest_policy(const std::string& root) {
  session::Policy p;
  p.remote = true;
  p.keep_position = false;
  p.save_dir = root;
  session::set_policy(std::move(p));
}

// What one caller writes: `size` bytes of its own letter.
std::string body_of(int caller, size_t size) {
  return std::string(size, static_cast<char>('A' + caller % 26));
}

// Runs `callers` processes that wait for one go and then each save `name(i)` into `root`; returns
// how many saves were whole (the child's exit status 0).
int save_at_once(const std::string& root, int callers, const std::function<std::string(int)>& name,
                 size_t size) {
  int go[2];
  EXPECT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < callers; ++i) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char c;
      if (::read(go[0], &c, 1) < 0) ::_exit(3);
      guest_policy(root);
      if (saving::open_save(name(i)) != saving::Refusal::none) ::_exit(1);
      saving::save_file.write(body_of(i, size));
      ::_exit(saving::save_file.close() ? 0 : 2);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // everyone goes
  int whole = 0;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++whole;
  }
  return whole;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SaveRace, CallersSavingOneNameAtOnceLeaveOneWholeFile) {
  for (int callers : {2, 30}) {
    TempDir root;
    const size_t size = 300000;  // many writes each, so they would interleave
    EXPECT_EQ(save_at_once(root.path(), callers, [](int) { return "same.txt"; }, size), callers);
    ASSERT_EQ(names_in(root.path() + "/guest"), std::vector<std::string>{"same.txt"}) << callers;
    const std::string file = caller::read_file(root.path() + "/guest/same.txt");
    ASSERT_EQ(file.size(), size);
    EXPECT_EQ(file.find_first_not_of(file[0]), std::string::npos) << "a mixed file";
  }
}

TEST(SaveRace, TheCapHoldsWhenThirtySaveIntoANearlyFullFolder) {
  TempDir root;
  fs::create_directory(root.path() + "/guest");
  for (int i = 0; i < saving::kMaxFilesPerCaller - 1; ++i)
    root.write("guest/old" + std::to_string(i), "old");
  int whole = save_at_once(root.path(), 30, [](int i) { return "new" + std::to_string(i); }, 20000);
  EXPECT_EQ(whole, 1);
  EXPECT_EQ(names_in(root.path() + "/guest").size(), size_t(saving::kMaxFilesPerCaller));
}

TEST(SaveRace, APartLeftByACallerWhoDiedIsClearedAndNotCounted) {
  TempDir root;
  fs::create_directory(root.path() + "/guest");
  for (int i = 0; i < saving::kMaxFilesPerCaller - 1; ++i)
    root.write("guest/old" + std::to_string(i), "old");
  root.write("guest/.quillpost-save-0123456789abcdef", "cut short");
  EXPECT_EQ(save_at_once(root.path(), 1, [](int) { return "new"; }, 100), 1);
  const auto names = names_in(root.path() + "/guest");
  EXPECT_EQ(names.size(), size_t(saving::kMaxFilesPerCaller));
  EXPECT_EQ(std::count(names.begin(), names.end(), ".quillpost-save-0123456789abcdef"), 0);
}

// A tmpfs of a few KB mounted over a fresh folder while the object lives (root only).
class SmallDisk {
 public:
  SmallDisk() { mounted_ = ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=16k") == 0; }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir.path().c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  TempDir dir;

 private:
  bool mounted_ = false;
};

TEST(SaveRace, AFullDiskLeavesNothingAndTheOldFileStands) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  fs::create_directory(disk.dir.path() + "/guest");
  disk.dir.write("guest/kept.txt", "the old save");
  EXPECT_EQ(save_at_once(disk.dir.path(), 1, [](int) { return "kept.txt"; }, 100000), 0);
  EXPECT_EQ(save_at_once(disk.dir.path(), 1, [](int) { return "new.txt"; }, 100000), 0);
  EXPECT_EQ(names_in(disk.dir.path() + "/guest"), std::vector<std::string>{"kept.txt"});
  EXPECT_EQ(caller::read_file(disk.dir.path() + "/guest/kept.txt"), "the old save");
}

TEST(SaveRace, ACallerWhoseSaveFillsTheDiskIsToldAndNothingIsLeft) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  // All but a page taken: the article's first bytes fit, the rest do not.
  disk.dir.write("filler", std::string(12 * 1024, 'f'));
  caller::Caller call({"--telnet", "--save-dir", disk.dir.path()});
  ASSERT_TRUE(call.to_page_one());
  ASSERT_TRUE(call.open_editors_desk());
  ASSERT_TRUE(call.save_as("desk.txt"));
  ASSERT_TRUE(call.wait_for("could not write desk.txt")) << call.screen().dump_text();
  call.send("x");
  call.send("i");
  call.hang_up();
  EXPECT_TRUE(names_in(disk.dir.path() + "/guest").empty());
}

}  // namespace
