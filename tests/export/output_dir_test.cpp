// Writing files atomically: folders made, files replaced, nothing half-written, nothing left over.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "edition/export.h"
#include "edition/png_writer.h"
#include "export/output_dir.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it afterwards.
struct Scratch {
  fs::path path;
  Scratch() {
    char name[] = "/tmp/qp-export-XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Scratch() { fs::remove_all(path); }
  std::string operator/(const std::string& rel) const { return (path / rel).string(); }
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file under `root`, relative, sorted.
std::vector<std::string> files_under(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs `body` in a child process whose standard error goes to `err`; returns the wait status.
int in_child(const std::string& err, const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 2) < 0) std::_Exit(99);
    std::_Exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// True when every .ans file under `root` ends with its SAUCE record.
bool every_ans_whole(const fs::path& root) {
  for (const auto& name : files_under(root)) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ans") != 0) continue;
    std::string bytes = slurp((root / name).string());
    if (bytes.size() < 128 || bytes.compare(bytes.size() - 128, 7, "SAUCE00") != 0) return false;
  }
  return true;
}

TEST(OutputDir, MakesTheFoldersAndReplacesOnlyItsOwnFiles) {
  Scratch s;
  std::ofstream(s / "keep.txt") << "the reader's own file";
  saving::OutputDir dir(s / "a");
  dir.write("c/one.txt", "first");
  dir.write("c/one.txt", "second");
  dir.write("two.txt", "2");
  EXPECT_EQ(slurp(s / "a/c/one.txt"), "second");
  EXPECT_EQ(files_under(s.path), (std::vector<std::string>{"a/c/one.txt", "a/two.txt", "keep.txt"}));
  EXPECT_EQ(slurp(s / "keep.txt"), "the reader's own file");
}

TEST(OutputDir, MakesTheFolderItIsGivenButNeverItsParents) {
  Scratch s;
  EXPECT_THROW(saving::OutputDir(s / "missing/issue"), saving::SaveError);
  EXPECT_FALSE(fs::exists(s / "missing"));
}

// A link inside the folder, to a folder or a file outside it: nothing is written there.
TEST(OutputDir, OpensNothingThroughALinkInsideIt) {
  Scratch s;
  fs::create_directory(s / "victim");
  std::ofstream(s / "victim/file") << "not the export's";
  fs::create_directory(s / "out");
  fs::create_directory_symlink(s / "victim", s / "out/text");
  fs::create_symlink(s / "victim/file", s / "out/page.txt");
  saving::OutputDir dir(s / "out");
  EXPECT_THROW(dir.write("text/one.txt", "x"), saving::SaveError);
  EXPECT_THROW(dir.sub("text"), saving::SaveError);
  EXPECT_THROW(dir.sub("a/../../victim"), saving::SaveError);
  dir.write("page.txt", "the export's own");  // the link is replaced, not written through
  EXPECT_FALSE(fs::is_symlink(s / "out/page.txt"));
  EXPECT_EQ(slurp(s / "out/page.txt"), "the export's own");
  EXPECT_EQ(files_under(s / "victim"), std::vector<std::string>{"file"});
  EXPECT_EQ(slurp(s / "victim/file"), "not the export's");
}

TEST(OutputDir, AFileWhereAFolderMustGoIsAClearError) {
  Scratch s;
  std::ofstream(s / "plain") << "x";
  try {
    saving::OutputDir dir(s / "plain/sub");
    FAIL() << "no error";
  } catch (const saving::SaveError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot make the folder " + (s / "plain")),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
  }
}

TEST(OutputDir, ALinkToNowhereIsSaidToLeadNowhere) {
  // mkdir finds the name taken; what matters to the reader is that nothing is behind it.
  Scratch s;
  fs::create_symlink(s / "gone", s / "link");
  try {
    saving::OutputDir dir(s / "link");
    FAIL() << "no error";
  } catch (const saving::SaveError& e) {
    std::string said = "cannot make the folder " + (s / "link") + ": No such file";
    EXPECT_NE(std::string(e.what()).find(said), std::string::npos)
        << e.what();
  }
}

TEST(OutputDir, AFailedWriteLeavesNeitherHalfAFileNorATemporaryOne) {
  Scratch s;
  saving::OutputDir dir(s.path.string());
  dir.write("page.ans", "the old, complete file");
  // Files may grow to 64 bytes only: the next write fails part way, as on a full disk.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    dir.write("page.ans", std::string(4096, 'x'));
  } catch (const saving::SaveError& e) {
    threw = true;
    EXPECT_NE(std::string(e.what()).find("cannot write " + (s / "page.ans")), std::string::npos)
        << e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(threw);
  EXPECT_EQ(slurp(s / "page.ans"), "the old, complete file");
  EXPECT_EQ(files_under(s.path), std::vector<std::string>{"page.ans"});
}

struct SignalCase {
  const char* name;
  int sig;
};

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

// Killed while it writes, the export leaves no temporary file, and still ends by that signal.
TEST_P(EndedBySignal, LeavesNoTemporaryFile) {
  Scratch s;
  const int sig = GetParam().sig;
  const std::string big(8 << 20, 'x');
  pid_t pid = ::fork();
  if (pid == 0) {
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    saving::remove_temporary_on_signals();
    saving::OutputDir dir(s.path.string());
    for (;;) dir.write("big.ans", big);
  }
  // Wait (a bounded while) for a temporary file: the child is then in the middle of a write.
  auto temporary = [&] {
    for (const auto& e : fs::directory_iterator(s.path))
      if (e.path().filename().string().rfind(".quillpost-", 0) == 0) return true;
    return false;
  };
  bool seen = false;
  for (int i = 0; i < 10000 && !(seen = temporary()); ++i) ::usleep(1000);
  ::kill(pid, sig);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(seen) << "the child never wrote";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
  for (const auto& name : files_under(s.path)) EXPECT_EQ(name.find(".quillpost-"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Export, EndedBySignal,
                         testing::Values(SignalCase{"interrupt", SIGINT}, SignalCase{"terminate", SIGTERM},
                                         SignalCase{"hang_up", SIGHUP}, SignalCase{"quit", SIGQUIT}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Export, AFolderThatCannotBeMadeIsStatusOneWithAMessage) {
  Scratch s;
  std::ofstream(s / "plain") << "x";
  // With the progress line asked for too: no progress line was begun, so none is ended.
  for (bool progress : {false, true}) {
    testing::internal::CaptureStderr();
    int status = edition::export_issue("text", s / "plain/issue", progress);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.rfind("quillpost: cannot make the folder ", 0), 0u) << progress << ": " << err;
    EXPECT_EQ(err.back(), '\n');
  }
}

TEST(Export, AFileSizeLimitIsAWriteErrorWithStatusOne) {
  // As a full disk: a clear message and status 1, not a signal that ends the export part way
  // through a file.
  Scratch s;
  int status = in_child(s / "err", [&] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit small{16384, 16384};
    ::setrlimit(RLIMIT_FSIZE, &small);
    return edition::export_issue("ans", s / "issue", false);
  });
  std::string err = slurp(s / "err");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err.rfind("quillpost: cannot write " + (s / "issue/"), 0), 0u) << err;
  EXPECT_NE(err.find("File too large"), std::string::npos) << err;
  for (const auto& name : files_under(s.path))
    EXPECT_EQ(name.find(".quillpost-"), std::string::npos) << name;
  EXPECT_TRUE(every_ans_whole(s.path));
}

// The issue's own folders, linked elsewhere before an export: it stops with status 1 and writes
// nothing through the link.
TEST(Export, ALinkedSubFolderIsAnErrorAndNothingIsWrittenThroughIt) {
  Scratch s;
  ASSERT_EQ(edition::export_issue("ans", s / "first", false), 0);
  std::string sub;
  for (const auto& e : fs::directory_iterator(s / "first"))
    if (e.is_directory()) sub = e.path().filename().string();
  ASSERT_FALSE(sub.empty());
  fs::create_directory(s / "victim");
  fs::create_directory(s / "issue");
  fs::create_directory_symlink(s / "victim", s / ("issue/" + sub));
  testing::internal::CaptureStderr();
  EXPECT_EQ(edition::export_issue("ans", s / "issue", false), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot make the folder " + (s / ("issue/" + sub))), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(s / "victim"));
}

TEST(Export, AZipWantsItsFolderToBeThere) {
  Scratch s;
  testing::internal::CaptureStderr();
  EXPECT_EQ(edition::export_issue("zip", s / "missing/QP.ZIP", false), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(s / "missing"));
}

TEST(Export, KnowsItsFormats) {
  for (const char* f : {"text", "utf8", "ans", "png", "html", "all"})
    EXPECT_TRUE(edition::known_format(f)) << f;
  for (const char* f : {"", "TEXT", "pdf", "ansi", "all "}) EXPECT_FALSE(edition::known_format(f)) << f;
}

TEST(Export, AllPutsEveryFormatInItsOwnFolder) {
  if (!edition::png_available()) GTEST_SKIP() << "built without libansilove";
  Scratch s;
  testing::internal::CaptureStderr();
  ASSERT_EQ(edition::export_issue("all", s / "issue", false), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no progress line when not asked
  for (const char* f : {"text/index.txt", "utf8/index.txt", "ans/FILE_ID.DIZ", "ans/index.txt",
                        "png/index.txt", "html/index.html", "html/quillpost.css",
                        "ans/03-editors-corner/02-long-night-of-the-nodes-p07.ans",
                        "png/03-editors-corner/02-long-night-of-the-nodes-p07.png",
                        "html/03-editors-corner/02-long-night-of-the-nodes.html",
                        "text/03-editors-corner-02-long-night-of-the-nodes.txt",
                        "utf8/03-editors-corner-02-long-night-of-the-nodes.txt"})
    EXPECT_TRUE(fs::is_regular_file(s / (std::string("issue/") + f))) << f;
  for (const auto& name : files_under(s.path))
    EXPECT_EQ(name.find(".quillpost-"), std::string::npos) << name;
}

}  // namespace
