// The key source on a file descriptor, through the console: what arrives, split or alone, the
// flush, the end of input and the signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/terminal.h"
#include "support/key_bytes.h"

namespace {

using support::ext;
using support::show;

class FdKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds_), 0);
    null_ = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(null_, 0);
    console::HostOptions options;
    options.in_fd = fds_[0];
    options.out_fd = null_;
    console::open_host(options);
  }
  void TearDown() override {
    console::uninstall();
    ::close(fds_[0]);
    close_input();
    ::close(null_);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Returns once the key source has taken every byte typed so far out of the pipe.
  void wait_until_taken() {
    int left = 0;
    while (::ioctl(fds_[0], FIONREAD, &left) == 0 && left > 0) std::this_thread::yield();
  }
  void close_input() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  // The exit a read_key ends in, or nullopt when it returned a key.
  static std::optional<console::ProgramExit> exit_of_read() {
    try {
      console::read_key();
    } catch (const console::ProgramExit& e) {
      return e;
    }
    return std::nullopt;
  }

  int fds_[2] = {-1, -1};
  int null_ = -1;
};

TEST_F(FdKeys, DecodesWhatArrives) {
  type("a\x1BOP\x1B[6~");
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += static_cast<char>(console::read_key());
  EXPECT_EQ(show(keys), show("a" + ext(59) + ext(81)));
}

TEST_F(FdKeys, SequenceSplitAcrossWrites) {
  // The second half is typed once the first has been read: the decoder holds "ESC [" and waits.
  std::thread writer([this] {
    type("\x1B[");
    wait_until_taken();
    type("5~");
  });
  std::string keys;
  keys += static_cast<char>(console::read_key());
  keys += static_cast<char>(console::read_key());
  writer.join();
  EXPECT_EQ(show(keys), show(ext(73)));
}

TEST_F(FdKeys, LoneEscapeArrivesAfterThePause) {
  type("\x1B");
  EXPECT_EQ(console::read_key(), 27);
}

TEST_F(FdKeys, FlushDiscardsBothHalvesOfExtendedKeys) {
  type("xy\x1BOQ");
  EXPECT_TRUE(console::key_waiting());
  console::flush_typeahead();
  EXPECT_FALSE(console::key_waiting());
  type("z");
  EXPECT_EQ(console::read_key(), 'z');
}

TEST_F(FdKeys, EndOfInputEndsTheProgramAfterTheTypedAhead) {
  type("q");
  close_input();
  EXPECT_EQ(console::read_key(), 'q');
  auto e = exit_of_read();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->status, 0);
  EXPECT_EQ(e->reason, console::ExitReason::end_of_input);
}

TEST_F(FdKeys, EndOfInputResolvesAHeldEscape) {
  type("\x1B");
  close_input();
  EXPECT_EQ(console::read_key(), 27);
  EXPECT_TRUE(exit_of_read().has_value());
}

TEST_F(FdKeys, CtrlCInterrupts) {
  type("\x03");
  auto e = exit_of_read();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->status, 0);
  EXPECT_EQ(e->reason, console::ExitReason::interrupted);
}

TEST_F(FdKeys, NulAndThreeIsAKeyNotCtrlC) {
  type(std::string("\0\x03", 2));
  EXPECT_EQ(console::read_key(), 0);
  EXPECT_EQ(console::read_key(), 3);
}

TEST_F(FdKeys, TerminatingSignalsEndWithTheirStatus) {
  const std::pair<int, int> cases[] = {
      {SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}, {SIGQUIT, 131}};
  for (auto [sig, status] : cases) {
    ::raise(sig);
    auto e = exit_of_read();
    ASSERT_TRUE(e.has_value()) << sig;
    EXPECT_EQ(e->status, status);
    EXPECT_EQ(e->reason, console::ExitReason::signal);
  }
}

}  // namespace
