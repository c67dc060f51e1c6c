// ZMODEM downloads: a save received by rz on the caller's side, through telnet; a transfer the
// caller cancels; and the first page back afterwards either way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "caller.h"
#include "issue/content.h"
#include "remote/limits.h"
#include "remote/zmodem.h"

namespace {

using caller::Caller;

const std::string kF2 = "\x1BOQ";

// rz on the caller's side, its standard input and output on pipes, receiving into `dir`.
struct Rz {
  explicit Rz(const std::string& dir) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
    pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execlp("rz", "rz", "--binary", "--quiet", "--overwrite", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to = in[1];
    from = out[0];
  }
  ~Rz() {
    if (to >= 0) ::close(to);
    if (from >= 0) ::close(from);
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Waits for rz to end; its exit status, or -1.
  int wait() {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid = -1;
  int to = -1, from = -1;
};

// Relays between the program (through the caller's telnet) and rz until rz has no more to say.
void relay(Caller& call, Rz& rz, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buf[8192];
  while (std::chrono::steady_clock::now() < deadline) {
    bool closed = false;
    std::string data = call.take(10, closed);
    if (!data.empty() && rz.to >= 0) {
      for (size_t off = 0; off < data.size();) {
        ssize_t n = ::write(rz.to, data.data() + off, data.size() - off);
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
    }
    pollfd p{rz.from, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
      ssize_t n = ::read(rz.from, buf, sizeof buf);
      if (n <= 0) return;  // rz has finished
      std::string escaped;
      for (ssize_t i = 0; i < n; ++i) {
        escaped += buf[i];
        if (static_cast<unsigned char>(buf[i]) == 255) escaped += buf[i];  // IAC IAC
      }
      call.send(escaped);
    }
    if (closed) return;
  }
}

// From Page One, opens the Editor's Desk and saves it as `name`.
void save_from_page_one(Caller& call, const std::string& name) {
  ASSERT_TRUE(call.open_editors_desk());
  ASSERT_TRUE(call.save_as(name));
}

// Opens the Editor's Desk and saves it as `name`.
void save(Caller& call, const std::string& name) {
  ASSERT_TRUE(call.to_page_one());
  save_from_page_one(call, name);
}

// Turns to the next page once the reader is back at the prompt. The prompt discards what was
// typed before it waits, and the caller may see the page just before that: a key lost there is
// sent again, until the next page shows `text`.
bool next_page(Caller& call, std::string_view text) {
  for (int tries = 0; tries < 5; ++tries) {
    call.send("d");
    if (call.wait_for(text, 2)) return true;
  }
  return false;
}

// After a transfer, done or not: the whole first page again, and the reader goes on to the next
// page, back to the menu and out with status 0.
void reader_goes_on(Caller& call) {
  ASSERT_TRUE(call.wait_for("<ESC>Quit this article"));
  EXPECT_NE(call.screen().dump_text().find("by Della Harmon, Editor"), std::string::npos);
  EXPECT_TRUE(next_page(call, "--- The Year on the Boards ---"));
  call.send("\x1B");
  ASSERT_TRUE(call.wait_for("eturn to PageOne"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

class InTempDir {
 public:
  InTempDir() : home_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~InTempDir() { std::filesystem::current_path(home_); }
  caller::TempDir dir;

 private:
  std::filesystem::path home_;
};

// The log file at `path` once it holds `text` (or after 10 seconds without it).
std::string log_once(const std::string& path, const std::string& text) {
  std::string log;
  for (int i = 0; i < 200 && (log = caller::read_file(path)).find(text) == std::string::npos; ++i)
    ::usleep(50000);
  return log;
}

// Sends `bytes` every 0.2 s, at most `most` times, reading what the program sends meanwhile,
// until the transfer has ended: the log at "calls.log" has its download line. How many were sent
// by then, or -1. The screen is no sign of the end: sz's own bytes land on it and may scroll the
// "Saving" box away while the transfer still goes on.
int send_until_the_download_ends(Caller& call, const std::string& bytes, int most) {
  for (int sent = 1; sent <= most && !call.ended(); ++sent) {
    call.send(bytes);
    const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    do {
      if (caller::read_file("calls.log").find("download ") != std::string::npos) return sent;
      bool closed = false;
      call.take(20, closed);
    } while (std::chrono::steady_clock::now() < next);
  }
  return -1;
}

TEST(Zmodem, ASaveIsReceivedByRzThenTheFirstPageComesBack) {
  ASSERT_FALSE(remote::find_sz().empty()) << "sz and rz come with lrzsz";
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  std::filesystem::create_directory("inbox");
  Caller call({"--telnet", "--save-dir", "saves", "--zmodem", "--log", "calls.log"});
  call.agree_binary();
  save(call, "desk.txt");
  Rz rz(cwd.dir.path() + "/inbox");
  relay(call, rz, 30);
  EXPECT_EQ(rz.wait(), 0);
  const std::string saved = caller::own_folder("saves") + "/desk.txt";
  std::string sent = caller::read_file(saved);
  EXPECT_GT(sent.size(), 10000u);
  EXPECT_TRUE(caller::read_file("inbox/desk.txt") == sent);
  // The whole first page again, the save box gone, and the reader goes on.
  ASSERT_TRUE(call.wait_gone("Saving this article"));
  // The caller log has the save and the download, each with the file's size (the download's
  // line once sz has been reaped, which may be after the caller's screen has come back).
  const std::string size = std::to_string(sent.size());
  const std::string log = log_once("calls.log", " bytes sent");
  EXPECT_NE(log.find("save \"" + saved + "\" " + size + " bytes saved"), std::string::npos)
      << log;
  EXPECT_NE(log.find("download \"" + saved + "\" " + size + " bytes sent"),
            std::string::npos)
      << log;
  reader_goes_on(call);
}

// A client that never agreed to BINARY both ways could change the transfer's bytes: the save is
// made, sz is not started, and the log says why.
TEST(Zmodem, NoTransferWithoutBinaryBothWays) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", "saves", "--zmodem", "--log", "calls.log"});
  call.send(caller::iac({255, 253, 0}));  // DO BINARY only: the caller's own bytes stay NVT
  save(call, "desk.txt");
  const std::string log = log_once("calls.log", " bytes no binary");
  EXPECT_NE(log.find("download \"saves/guest/"), std::string::npos) << log;
  EXPECT_EQ(call.wire.find("**\x18" "B0"), std::string::npos);  // no ZRQINIT went out
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  reader_goes_on(call);
}

TEST(Zmodem, CtrlXFiveTimesCancelsAndTheFirstPageComesBack) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", "saves", "--zmodem", "--log", "calls.log"});
  call.agree_binary();
  save(call, "desk.txt");
  ASSERT_TRUE(call.wait_for("Saving this article"));
  call.send(std::string(5, '\x18') + std::string(5, '\b'));
  ASSERT_TRUE(call.wait_gone("Saving this article", 20));
  EXPECT_NE(log_once("calls.log", " bytes cancelled").find(" bytes cancelled"), std::string::npos)
      << caller::read_file("calls.log");
  reader_goes_on(call);
}

TEST(Zmodem, AHangUpDuringTheTransferEndsTheSessionAndSz) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", "saves", "--zmodem"});
  call.agree_binary();
  save(call, "desk.txt");
  ASSERT_TRUE(call.wait_for("Saving this article"));
  caller::Result r = call.hang_up();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::end_of_input);
  // No sz left behind: this process has no children.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// Waits until the caller's screen is `text`'s everywhere but the row of the limits' notices.
bool under_the_time_line(Caller& call, std::string_view text) {
  const console::ScreenModel want = caller::screen_of(text);
  for (int round = 0; round < 400; ++round) {
    bool same = true;
    for (int row = 1; row <= console::kRows && same; ++row)
      for (int col = 1; col <= console::kCols && same; ++col)
        same = row == 13 || call.screen().cell(row, col) == want.cell(row, col);
    if (same) return true;
    call.wait_for("never on screen", 0.025);
  }
  return false;
}

TEST(Zmodem, TheCallersTimeEndsATransferStillGoing) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[9] = "Ray Okafor";
  lines[17] = "10";  // seconds left
  lines[19] = "GR";
  std::string text;
  for (auto& l : lines) text += l + "\r\n";
  cwd.dir.write("DOOR.SYS", text);
  Caller call({"--door", "DOOR.SYS", "--save-dir", "saves", "--zmodem"}, false);
  // Less than a minute left: the time line is over every screen from the first, so the opening
  // screens are told by everything but its row.
  for (std::string_view screen : {issue::opening_screen_1, issue::opening_screen_2}) {
    ASSERT_TRUE(under_the_time_line(call, screen));
    call.send(" ");
  }
  ASSERT_TRUE(under_the_time_line(call, issue::page_one));
  save_from_page_one(call, "desk.txt");
  ASSERT_TRUE(call.wait_for("Saving this article"));
  // Nobody receives: sz would wait half a minute for a receiver; the caller's time ends it first.
  EXPECT_TRUE(call.end_unread(20));
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no sz left behind
}

// The idle limit bounds a transfer too: a caller who sends nothing, and one whose stray bytes
// only keep a stalled transfer open, both get the first page back, and sz is ended.
TEST(Zmodem, ASilentCallersTransferEndsAtTheIdleLimit) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", "saves", "--zmodem", "--idle", "0.05"});
  call.agree_binary();
  save(call, "desk.txt");
  ASSERT_TRUE(call.wait_for("Saving this article"));
  // sz on its own would wait half a minute for a receiver.
  ASSERT_TRUE(call.wait_gone("Saving this article", 20));
  EXPECT_TRUE(call.wait_for("<ESC>Quit this article"));
  // Then the session's own idle rule: nobody there, the session ends.
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(Zmodem, StrayBytesDoNotKeepATransferForEver) {
  InTempDir cwd;
  std::filesystem::create_directory("saves");
  Caller call({"--telnet", "--save-dir", "saves", "--zmodem", "--idle", "0.02", "--log",
               "calls.log"});
  call.agree_binary();
  save(call, "desk.txt");
  ASSERT_TRUE(call.wait_for("Saving this article"));
  // A byte every 0.2 s, far inside the idle limit, for at most 40 s: the whole transfer is
  // given twice the idle limit and a second for every 2 KB of the file.
  const int sent = send_until_the_download_ends(call, "x", 200);
  const std::string log = caller::read_file("calls.log");
  EXPECT_NE(sent, -1) << log;
  EXPECT_NE(log.find(" bytes cancelled"), std::string::npos) << log;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  call.hang_up();
}

// A receiver that asks for the file again and again without taking any of it (ZRPOS 0 and 1 in
// turn, or ZRINIT after ZRINIT, which sz alone answers for half a minute at full speed) ends the
// transfer within a few requests: the first page comes back, sz is gone.
TEST(Zmodem, AStormOfRestartsEndsTheTransfer) {
  const std::string zrinit = "**\x18" "B0100000023be50\r\x8a\x11";
  const std::string zrpos = "**\x18" "B0900000000a87c\r\x8a" "**\x18" "B0901000000dec8\r\x8a";
  const std::tuple<const char*, std::string, std::string> storms[] = {
      {"zrpos", zrinit, zrpos},  // the receiver starts, then asks for byte 0, 1, 0, 1...
      {"zrinit", "", zrinit}};
  for (const auto& [name, first, header] : storms) {
    SCOPED_TRACE(name);
    InTempDir cwd;
    std::filesystem::create_directory("saves");
    Caller call({"--telnet", "--save-dir", "saves", "--zmodem", "--log", "calls.log"});
    call.agree_binary();
    save(call, "desk.txt");
    ASSERT_TRUE(call.wait_for("Saving this article"));
    call.send(first);
    const int sent = send_until_the_download_ends(call, header, 100);  // 20 s at most
    // Ended by the bound, or by sz giving up first (it does on some ZRPOS patterns).
    const std::string log = caller::read_file("calls.log");
    EXPECT_NE(sent, -1) << log;
    EXPECT_TRUE(log.find(" bytes cancelled") != std::string::npos ||
                log.find(" bytes failed") != std::string::npos)
        << "after " << sent << " requests\n" << log;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    reader_goes_on(call);
  }
}

// sz runs with the caller's bytes, so it gets nothing of the program's but what it needs: no
// descriptor past the three standard ones (the connection, one the board left open) and no
// variable of the environment but PATH. A stand-in for sz, run the way sz is, reports what it
// got; the file's name carries the descriptors to look for.
TEST(Zmodem, SzGetsNoDescriptorAndNoEnvironmentOfTheProgram) {
  caller::TempDir dir;
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int boards = ::open("/dev/null", O_RDONLY);  // not close-on-exec, as a board's may be
  ASSERT_GE(boards, 3);
  const std::string sz = dir.path() + "/sz";
  {
    std::ofstream script(sz);
    script << "#!/bin/sh\n"
              "n=${4#fd-}; n=${n%.txt}\n"
              "{ for fd in ${n%-*} ${n#*-}; do [ -e /proc/$$/fd/$fd ] && echo \"open $fd\"; done\n"
              "  env; } >seen\n";
  }
  ::chmod(sz.c_str(), 0700);
  const std::string file =
      dir.path() + "/fd-" + std::to_string(pair[0]) + "-" + std::to_string(boards) + ".txt";
  std::ofstream(file) << "x";
  ::setenv("QUILLPOST_TEST_BOARD_SECRET", "s3cret", 1);

  remote::Connection c;
  c.in_fd = c.out_fd = pair[0];
  remote::send_file(sz, c, file);
  ::unsetenv("QUILLPOST_TEST_BOARD_SECRET");
  ::close(boards);
  ::close(pair[0]);
  ::close(pair[1]);

  std::string seen = caller::read_file(dir.path() + "/seen");
  ASSERT_NE(seen.find("PATH="), std::string::npos) << seen;
  EXPECT_EQ(seen.find("open "), std::string::npos) << seen;
  EXPECT_EQ(seen.find("QUILLPOST_TEST_BOARD_SECRET"), std::string::npos) << seen;
}

}  // namespace
