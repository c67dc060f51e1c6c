// A caller who types far faster than any screen takes keys: the type-ahead stays bounded (the
// rest waits in the connection), the screens still arrive, the caller's time still ends the
// session and a hang-up still ends it at once; a local pipe's keys are all taken as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "caller.h"
#include "console/console.h"
#include "console/terminal.h"
#include "issue/content.h"

namespace {

// A sequence held open when the queue filled can add its few bytes.
constexpr size_t kMostHeld = console::kTypeAheadKeys + 8;

TEST(Flood, TypeAheadStaysBoundedAndAHangUpEndsTheSession) {
  caller::Caller call({"--telnet", "/0"});
  ASSERT_TRUE(call.wait_for_screen(issue::page_one));
  // Keys Page One ignores, 256 KB of them, sent while reading what comes back.
  const std::string chunk(4096, 'z');
  for (int i = 0; i < 64 && !call.ended(); ++i) call.send(chunk);
  EXPECT_LE(console::typeahead_peak(), kMostHeld);
  EXPECT_GT(console::typeahead_peak(), 0u);
  caller::Result r = call.hang_up();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::end_of_input);
}

// Sends `bytes` over and over to the program on its own thread, as fast as the program takes
// them, until stopped; `hang_up` makes it shut the connection down between two sends.
class Flooder {
 public:
  Flooder(int fd, std::string bytes) : fd_(fd), bytes_(std::move(bytes)) {
    thread_ = std::thread([this] { run(); });
  }
  ~Flooder() { stop(); }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void hang_up() {
    hang_up_ = true;
    stop();
  }
  size_t sent() const { return sent_; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::send(fd_, bytes_.data(), bytes_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN) return;
      if (n > 0) sent_ += static_cast<size_t>(n);
    }
    if (hang_up_) ::shutdown(fd_, SHUT_RDWR);
  }
  int fd_;
  std::string bytes_;
  std::atomic<bool> stop_{false}, hang_up_{false};
  std::atomic<size_t> sent_{0};
  std::thread thread_;
};

TEST(Flood, TheScreensStillArriveWhileACallerFloods) {
  // Without "/0": each opening screen waits for a key, so the flood turns them; Page One must
  // reach the caller while the keys keep coming.
  caller::Caller call({"--telnet"});
  Flooder flood(call.fd(), std::string(4096, 'z'));
  EXPECT_TRUE(call.wait_for_screen(issue::page_one, 20)) << call.screen().dump_text();
  EXPECT_GT(flood.sent(), 0u);
  flood.stop();
  // A key sent while the flood's last bytes are discarded goes with them: send until one counts.
  bool opened = false;
  for (int i = 0; i < 50 && !opened; ++i) {
    call.send("e");
    opened = call.wait_for("eturn to PageOne", 0.2);
  }
  EXPECT_TRUE(opened) << call.screen().dump_text();
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
}

TEST(Flood, AHangUpInTheMiddleOfAFloodEndsTheSessionAtOnce) {
  for (const std::string& keys : {std::string(4096, 'z'), std::string(2048, '\xff'),
                                 [] {
                                   std::string cr_nul;
                                   for (int i = 0; i < 2048; ++i) cr_nul += std::string("\r\0", 2);
                                   return cr_nul;
                                 }()}) {
    caller::Caller call({"--telnet", "/0"});
    ASSERT_TRUE(call.wait_for_screen(issue::page_one));
    Flooder flood(call.fd(), keys);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline) call.drain();
    flood.hang_up();
    ASSERT_TRUE(call.wait_end(10));
    caller::Result r = call.result();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.reason, console::ExitReason::end_of_input);
  }
}

TEST(Flood, ADoorCallersTimeEndsOnTimeWithKeysQueued) {
  caller::TempDir dir;
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[9] = "Ray Okafor";
  lines[17] = "2";  // seconds left
  lines[19] = "GR";
  std::string text;
  for (auto& l : lines) text += l + "\r\n";
  const std::string door = dir.write("DOOR.SYS", text);
  caller::Caller call({"--door", door, "/0"}, false);
  Flooder flood(call.fd(), std::string(1024, 'z'));
  ASSERT_TRUE(call.wait_end(20)) << "still going with keys queued";
  flood.stop();
  EXPECT_NE(call.screen().dump_text().find("Time is up."), std::string::npos)
      << call.screen().dump_text();
  caller::Result r = call.result();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reason, console::ExitReason::quit);
}

TEST(Flood, ALocalPipesKeysAreAllTakenBeforeItsEnd) {
  // More keys than the queue holds, then the end of the pipe: every one is read, in order.
  int keys[2];
  ASSERT_EQ(::pipe(keys), 0);
  std::string typed;
  for (int i = 0; i < 3000; ++i) typed += static_cast<char>('a' + i % 26);
  ASSERT_EQ(::write(keys[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ::close(keys[1]);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  console::HostOptions host;
  host.in_fd = keys[0];
  host.out_fd = null;
  host.force_cp437 = true;
  std::string got;
  console::ExitReason reason = console::ExitReason::quit;
  console::open_host(host);
  try {
    while (got.size() < typed.size() + 1) got += static_cast<char>(console::read_key());
  } catch (const console::ProgramExit& e) {
    reason = e.reason;
  }
  console::uninstall();
  ::close(keys[0]);
  ::close(null);
  EXPECT_EQ(reason, console::ExitReason::end_of_input);
  EXPECT_EQ(got, typed);
  EXPECT_LE(console::typeahead_peak(), kMostHeld);
}

}  // namespace
