// The caller log and the words a caller gets as the session ends: a line for the call and one for
// its end (how, how long, how many pages), the saves, the goodbye lines before the close, and a
// session that cannot start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "caller.h"
#include "issue/content.h"
#include "remote/caller_log.h"
#include "remote/limits.h"

namespace {

using caller::Caller;
using caller::TempDir;

// The log's lines, each without its time stamp and pid ("quillpost[123]: " and what is before).
std::vector<std::string> events(const std::string& path) {
  std::vector<std::string> out;
  std::string text = caller::read_file(path);
  // The magazine runs on a thread of this test process, so its log lines carry our own pid.
  const std::string pid = "quillpost[" + std::to_string(::getpid()) + "]: ";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // On a last line without a newline the length is huge, and substr cuts it to what is there.
    std::string line = text.substr(start, end - start);
    size_t at = line.find(pid);
    // A line without the pid is kept with a mark, so that the comparison fails and shows it
    // instead of losing it.
    out.push_back(at == std::string::npos ? "NO PID: " + line : line.substr(at + pid.size()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

TEST(CallerLog, ACallIsAConnectLineAndAnEndLine) {
  TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  {
    // Each call has its own block, so its thread is joined and its lines are written before the
    // log is read.
    Caller call({"--telnet", "--log", log, "/0"});
    ASSERT_TRUE(call.wait_for_screen(issue::page_one));
    call.send("i");
    EXPECT_EQ(call.result().status, 0);
  }
  {
    Caller call({"--telnet", "--log", log, "/0"});
    ASSERT_TRUE(call.wait_for_screen(issue::page_one));
    call.hang_up();
  }
  // Appended to: both calls, in order, each line stamped with the time.
  std::vector<std::string> lines = events(log);
  // Two lines for each call; the count is asserted first because the lines are then indexed.
  ASSERT_EQ(lines.size(), 4u) << caller::read_file(log);
  EXPECT_EQ(lines[0], "connect from local terminal \"\" size -");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("end quit after [0-9]+ s, [0-9]+ pages")))
      << lines[1];
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("end hang-up after .*"))) << lines[3];
  // Looks at the raw file, since events() has stripped the time stamps.
  EXPECT_TRUE(std::regex_search(caller::read_file(log), std::regex("^20[0-9][0-9]-[0-9][0-9]-")));
}

TEST(CallerLog, ACallerWhoStopsReadingIsAStall) {
  TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  // The opening screens do not fit the small buffer: the first write waits on the caller.
  Caller call({"--telnet", "--stall", "0.3", "--log", log}, true, 4096);
  // Nothing may be read before this, as reading would make room in the buffer and end the stall.
  // True means that the program gave up by itself, without the connection being shut from here.
  EXPECT_TRUE(call.end_unread(20));
  std::vector<std::string> lines = events(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 15), "end stall after");
}

TEST(CallerLog, AnIdleCallerIsToldBeforeTheClose) {
  TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  Caller call({"--telnet", "--idle", "0.01", "--log", log, "/0"});
  ASSERT_TRUE(call.wait_for(remote::kIdleNotice));
  ASSERT_TRUE(call.wait_end());
  // Checked after the connection has ended, so the goodbye must have been sent before the close
  // and still be on the screen.
  EXPECT_NE(call.screen().dump_text().find(remote::kIdleGoodbye), std::string::npos)
      << call.screen().dump_text();
  EXPECT_EQ(call.result().status, 0);
  std::vector<std::string> lines = events(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 14), "end idle after");
}

TEST(CallerLog, ACallerOutOfTimeIsToldAndTheDropFileNamesThem) {
  TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  // Indexes count from 0, so lines[17] is the file's eighteenth line. The lines not set below stay
  // "0".
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[3] = "3";  // the node
  // The escape byte in the name checks that names from the drop file are escaped in the log too.
  lines[9] = "Ray\x1BOkafor";
  lines[17] = "2";  // seconds left
  lines[19] = "GR";
  std::string text;
  for (auto& l : lines) text += l + "\r\n";
  const std::string drop = dir.write("DOOR.SYS", text);
  // A door caller here speaks no telnet, so its bytes reach the screen unsplit.
  Caller call({"--door", drop, "--log", log, "/0"}, false);
  // With 2 seconds left in the drop file, the goodbye comes well within the 10 allowed.
  ASSERT_TRUE(call.wait_for(remote::kTimeGoodbye, 10)) << call.screen().dump_text();
  EXPECT_EQ(call.result().status, 0);
  std::vector<std::string> got = events(log);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "connect from local terminal \"\" size - caller \"Ray\\x1BOkafor\" node 3");
  EXPECT_EQ(got[1].substr(0, 17), "end time up after");
}

TEST(CallerLog, ASessionThatCannotStartSaysSoToTheCaller) {
  TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  Caller call({"--telnet", "--save-dir", dir.path() + "/missing", "--log", log, "/0"});
  ASSERT_TRUE(call.wait_end());
  EXPECT_EQ(call.result().status, 2);
  // Searched in the raw bytes, as the session was refused before a console was opened to draw a
  // screen.
  EXPECT_NE(call.wire.find("Quillpost Magazine cannot start just now."), std::string::npos);
  std::vector<std::string> got = events(log);
  // The end line stands alone: a session that fails to start gets no connect line.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].substr(0, 15), "end error after");
}

TEST(CallerLog, NotThroughASymlinkAndNotForALocalReader) {
  TempDir dir;
  const std::string target = dir.write("target", "");
  const std::string link = dir.path() + "/calls.log";
  // The link leads to an ordinary file that exists, so the refusal comes from the link and not
  // from a missing target.
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  {
    Caller call({"--telnet", "--log", link, "/0"});
    ASSERT_TRUE(call.wait_end());
    EXPECT_EQ(call.result().status, 2);
  }
  // Still empty, so not even a line about the failure went through the link.
  EXPECT_EQ(caller::read_file(target), "");
  // Neither --telnet nor --door is given, which makes this a local reader; --log is then refused
  // and no file is made.
  Caller call({"--log", dir.path() + "/local.log", "/0"}, false);
  EXPECT_EQ(call.result().status, 2);
  EXPECT_FALSE(caller::exists(dir.path() + "/local.log"));
}

TEST(CallerLog, EachSaveIsALineWithItsNameAndSize) {
  TempDir dir;
  const std::string log = dir.path() + "/calls.log";
  std::filesystem::create_directory(dir.path() + "/saves");
  Caller call({"--telnet", "--save-dir", dir.path() + "/saves", "--guest-saves", "keep", "--log",
               log});
  ASSERT_TRUE(call.to_page_one());  // not with /0, which has no F2
  ASSERT_TRUE(call.open_editors_desk());
  ASSERT_TRUE(call.save_as("desk.txt", "\r\n"));
  ASSERT_TRUE(call.wait_gone("Save this article as :"));
  call.send("\x1B");
  ASSERT_TRUE(call.wait_for("eturn to PageOne"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
  const std::string saved = caller::own_folder(dir.path() + "/saves") + "/desk.txt";
  struct stat st {};
  ASSERT_EQ(::stat(saved.c_str(), &st), 0);
  std::vector<std::string> got = events(log);
  ASSERT_EQ(got.size(), 3u) << caller::read_file(log);
  // The name as the log shows a path (a long folder cut from its start, the file's name whole),
  // so the check holds however deep the temporary folder is.
  EXPECT_EQ(got[1], "save \"" + remote::log_path(saved) + "\" " + std::to_string(st.st_size) +
                        " bytes saved");
  EXPECT_TRUE(got[1].find("/desk.txt\" ") != std::string::npos) << got[1];
  // One page read: the first page shown again after the save is the same page.
  EXPECT_TRUE(std::regex_match(got[2], std::regex("end quit after [0-9]+ s, 1 pages"))) << got[2];
}

}  // namespace
