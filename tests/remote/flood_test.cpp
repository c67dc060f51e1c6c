// A caller who types far faster than any screen takes keys: the type-ahead stays bounded (the
// rest waits in the connection) and a hang-up still ends the session; a local pipe's keys are
// all taken as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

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
