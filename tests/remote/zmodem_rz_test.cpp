// The relay's header reader against a real rz: its first header is a receiver's ZRINIT.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "remote/zmodem_headers.h"

namespace {

using remote::ZHeader;
using remote::ZType;

// The first header a real rz sends is read as its ZRINIT.
TEST(ZHeaders, RealRzsGreetingIsAReceiverInit) {
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(null, 2);
    if (::chdir("/tmp") != 0) ::_exit(126);
    ::execlp("rz", "rz", "--binary", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  remote::ZHeaderReader reader;
  std::vector<ZHeader> got;
  char buf[256];
  for (int i = 0; i < 100 && got.empty(); ++i) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    reader.feed(std::string_view(buf, static_cast<size_t>(n)), got);
  }
  ::close(out[0]);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_FALSE(got.empty()) << "rz sent no header (is lrzsz installed?)";
  EXPECT_EQ(got[0].type, ZType::rinit);
}

}  // namespace
