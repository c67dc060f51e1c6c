// The caller log's lines as a sysop reads them: a saved file's whole name however long its path,
// a line written whole or not at all when the disk (or the file size limit) is full, the system
// log that cannot be reached, and a save that failed with why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "caller.h"
#include "platform/connection.h"
#include "remote/caller_log.h"

namespace {

struct PathCase {
  const char* name;
  std::string path;
  std::string shown;
};

class LogPath : public testing::TestWithParam<PathCase> {};

TEST_P(LogPath, TheFileNameIsAlwaysWholeTheFolderCutFromItsStart) {
  EXPECT_EQ(remote::log_path(GetParam().path, 40), GetParam().shown);
}

const std::string kName = std::string(30, 'n') + ".txt";  // 34 bytes

INSTANTIATE_TEST_SUITE_P(
    Table, LogPath,
    testing::Values(
        PathCase{"short", "saves/june/desk.txt", "saves/june/desk.txt"},
        PathCase{"long_folder", "/var/lib/quillpost/guest/20270103-225805-3f2a9c1b/" + kName,
                 "...1b/" + kName},
        PathCase{"name_alone_too_long", "/srv/" + std::string(50, 'x'),
                 "..." + std::string(50, 'x')},
        // Escaped, the folder's last byte would not fit: it goes whole, never half an escape.
        PathCase{"escapes_never_cut", "/a\x01/" + kName, ".../" + kName},
        PathCase{"no_folder", "desk\".txt", "desk\\x22.txt"}),
    [](const auto& p) { return std::string(p.param.name); });

// Runs `body` in a child process (its own limits and descriptors); its exit status.
template <typename Body>
int in_child(Body body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Past the file size limit (a full disk alike) a line that does not fit leaves nothing of itself:
// the log ends with a whole line, and the next session's lines never glue onto a torn one.
TEST(CallerLogLines, ALineIsWrittenWholeOrNotAtAll) {
  caller::TempDir dir;
  const std::string path = dir.path() + "/calls.log";
  EXPECT_EQ(in_child([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              rlimit limit{700, 700};
              ::setrlimit(RLIMIT_FSIZE, &limit);
              std::string error;
              auto log = remote::CallerLog::open(path, error);
              if (!log) ::_exit(3);
              for (int i = 0; i < 20; ++i) log->line("save \"" + std::string(40, 'a' + i) + "\" 12 bytes saved");
            }),
            0);
  const std::string text = caller::read_file(path);
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size(), 700u);
  EXPECT_EQ(text.back(), '\n') << text;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
    EXPECT_NE(text.substr(at, text.find('\n', at) - at).find(" bytes saved"), std::string::npos);
}

// Nothing listens at the system log's socket: standard error says so once and gets the lines.
TEST(CallerLogLines, ASystemLogThatCannotBeReachedIsSaidOnceAndStandardErrorTakesTheLines) {
  caller::TempDir dir;
  const std::string err = dir.path() + "/stderr";
  EXPECT_EQ(in_child([&] {
              int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
              ::dup2(fd, 2);
              std::string error;
              auto log = remote::CallerLog::open("syslog", error, dir.path() + "/no-log-here");
              if (!log) ::_exit(3);
              log->line("connect from 192.0.2.1:1234");
              log->line("end quit after 3 s, 1 pages");
            }),
            0);
  const std::string text = caller::read_file(err);
  size_t said = 0;
  for (size_t at = 0; (at = text.find("cannot be reached", at)) != std::string::npos; ++at) ++said;
  EXPECT_EQ(said, 1u) << text;
  EXPECT_NE(text.find("]: connect from 192.0.2.1:1234\n"), std::string::npos) << text;
  EXPECT_NE(text.find("]: end quit after 3 s, 1 pages\n"), std::string::npos) << text;
}

TEST(CallerLogLines, ALogSocketThatListensIsReached) {
  caller::TempDir dir;
  const std::string path = dir.path() + "/log";
  int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_TRUE(platform::system_log_reachable(path));
  ::close(fd);
  EXPECT_FALSE(platform::system_log_reachable(dir.path() + "/nothing"));
}

// A save the caller could not make is a line too, with why.
TEST(CallerLogLines, AFailedSaveIsLoggedWithWhy) {
  caller::TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  std::filesystem::create_directories(dir.path() + "/saves/june");
  for (int i = 0; i < 100; ++i) dir.write("saves/june/f" + std::to_string(i), "x");
  dir.write("DOOR32.SYS", "0\r\n0\r\n0\r\nx\r\n1\r\nW B\r\nJune\r\n10\r\n30\r\n1\r\n");
  caller::Caller call({"--telnet", "--door", dir.path() + "/DOOR32.SYS", "--save-dir",
                       dir.path() + "/saves", "--log", log});
  ASSERT_TRUE(call.to_page_one());
  ASSERT_TRUE(call.open_editors_desk());
  ASSERT_TRUE(call.save_as("new.txt"));
  ASSERT_TRUE(call.wait_for("Your folder is full"));
  // A refused name is no file of the board's: nothing is looked up under it (".." would be
  // the size of the program's parent folder, "../up.txt" that of a file beside it).
  dir.write("up.txt", "twelve bytes");
  std::filesystem::create_directories(dir.path() + "/cwd");
  struct InFolder {  // the program's working folder while it lives
    std::filesystem::path kept = std::filesystem::current_path();
    explicit InFolder(const std::string& there) { std::filesystem::current_path(there); }
    ~InFolder() { std::filesystem::current_path(kept); }
  } in_cwd(dir.path() + "/cwd");
  for (const char* refused : {"../up.txt", ".."}) {
    call.send("x");
    ASSERT_TRUE(call.wait_for("eturn to PageOne"));
    call.send("a");
    ASSERT_TRUE(call.wait_for("by Della Harmon, Editor"));
    ASSERT_TRUE(call.save_as(refused));
    ASSERT_TRUE(call.wait_for("cannot open"));
  }
  call.hang_up();
  const std::string text = caller::read_file(log);
  EXPECT_NE(text.find("save \"new.txt\" -1 bytes failed: folder full"), std::string::npos) << text;
  EXPECT_NE(text.find("save \"../up.txt\" -1 bytes failed: cannot open"), std::string::npos)
      << text;
  EXPECT_NE(text.find("save \"..\" -1 bytes failed: cannot open"), std::string::npos) << text;
}

// A save the disk cannot take (here the file size limit, below the article's size) is logged with
// the system's reason; the session runs in a child, whose limit it is.
TEST(CallerLogLines, ASaveTheDiskCannotTakeIsLoggedWithTheSystemsReason) {
  caller::TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  std::filesystem::create_directories(dir.path() + "/saves");
  dir.write("DOOR32.SYS", "0\r\n0\r\n0\r\nx\r\n1\r\nW B\r\nJune\r\n10\r\n30\r\n1\r\n");
  EXPECT_EQ(in_child([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              rlimit limit{4096, 4096};
              ::setrlimit(RLIMIT_FSIZE, &limit);
              caller::Caller call({"--telnet", "--door", dir.path() + "/DOOR32.SYS", "--save-dir",
                                   dir.path() + "/saves", "--log", log});
              if (!call.to_page_one() || !call.open_editors_desk() || !call.save_as("desk.txt") ||
                  !call.wait_for("could not write"))
                ::_exit(4);
              call.hang_up();
            }),
            0);
  const std::string text = caller::read_file(log);
  EXPECT_NE(text.find("/june/desk.txt\" -1 bytes failed: could not write: File too large"),
            std::string::npos)
      << text;
  EXPECT_FALSE(caller::exists(dir.path() + "/saves/june/desk.txt"));
}

}  // namespace
