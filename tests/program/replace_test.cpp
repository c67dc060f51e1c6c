// A local save over a file that is there: written aside and renamed, so a failed write leaves
// the old file whole, and a whole one replaces it keeping its mode (through a link, its target).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "export/saved_article.h"
#include "harness.h"
#include "issue/content.h"
#include "issue/keys.h"

namespace {

namespace fs = std::filesystem;
using harness::kF2;

constexpr const char* kOld = "the reader's own notes, which a failed save must not lose\n";

// Saves the Editor's letter as `name`; the text of the box shown after Enter ("" for none).
std::string save_as(const std::string& name) {
  auto r = harness::run_from_page_one({"e", "a", kF2, name + "\r", "x", "i"});
  return r.frames.size() > 4 ? r.frames[4].dump_text() : "";
}

// The names in the working folder that are not `keep`: parts left behind.
std::vector<std::string> others(const std::string& keep) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename() != keep) out.push_back(e.path().filename().string());
  return out;
}

TEST(LocalReplace, AWriteCutShortByTheFileSizeLimitLeavesTheOldFileWhole) {
  harness::ScratchDir dir;
  std::ofstream("keep.txt") << kOld;
  const std::string whole = harness::read_file("keep.txt");
  ASSERT_EQ(whole, kOld);
  // In a child: the limit holds for the whole process, and it stays below every page of the save.
  pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // as the console does: a failed write, not the end
    rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string box = save_as("keep.txt");
    ::_exit(box.find("could not write keep.txt") != std::string::npos ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no \"could not write\" box";
  EXPECT_EQ(harness::read_file("keep.txt"), kOld);
  EXPECT_EQ(others("keep.txt"), std::vector<std::string>{});
}

TEST(LocalReplace, AWholeSaveReplacesTheFileAndKeepsItsMode) {
  harness::ScratchDir dir;
  std::ofstream("keep.txt") << kOld;
  ::chmod("keep.txt", 0600);
  EXPECT_EQ(save_as("keep.txt").find("Sorry"), std::string::npos);
  const issue::Article& letter = *issue::find_item(issue::editors_corner, 'A')->article;
  EXPECT_EQ(harness::read_file("keep.txt"), saving::saved_file(letter));
  struct stat st{};
  ASSERT_EQ(::stat("keep.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(others("keep.txt"), std::vector<std::string>{});
}

TEST(LocalReplace, ThroughALinkTheFileItNamesIsReplacedAndTheLinkStays) {
  harness::ScratchDir dir;
  fs::create_directory("notes");
  std::ofstream("notes/keep.txt") << kOld;
  fs::create_symlink("notes/keep.txt", "link.txt");
  EXPECT_EQ(save_as("link.txt").find("Sorry"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_NE(harness::read_file("notes/keep.txt"), kOld);
  EXPECT_EQ(harness::read_file("notes/keep.txt"), harness::read_file("link.txt"));
  for (const auto& e : fs::directory_iterator("notes")) EXPECT_EQ(e.path().filename(), "keep.txt");
}

}  // namespace
