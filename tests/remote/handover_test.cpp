// What the program was handed goes back as it came: the file status flags of a remote caller's
// connection belong to the open file, which the board or inetd shares.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "caller.h"
#include "console/console.h"
#include "console/terminal.h"
#include "issue/content.h"

namespace {

TEST(Handover, ADoorLeavesTheBoardsSocketBlocking) {
  caller::TempDir dir;
  const std::string drop = dir.path() + "/DOOR32.SYS";
  int board = -1;  // the board's own descriptor for the same socket
  int before = -1;
  {
    caller::Caller call(
        [&](int fd) {
          board = ::dup(fd);
          before = ::fcntl(board, F_GETFL);
          dir.write("DOOR32.SYS", "2\r\n" + std::to_string(fd) +
                                      "\r\n38400\r\nInkwell BBS\r\n7\r\nDella Harmon\r\nInkwell"
                                      "\r\n100\r\n30\r\n1\r\n1\r\n");
          return std::vector<std::string>{"--door", drop, "/0"};
        },
        true);
    ASSERT_TRUE(call.wait_for_screen(issue::page_one)) << call.screen().dump_text();
    call.send("i");
    // The board still holds the socket: the end shows as the program's, not the connection's.
    EXPECT_TRUE(call.end_unread());
    EXPECT_EQ(call.result().status, 0);
  }
  ASSERT_GE(board, 0);
  EXPECT_EQ(before & O_NONBLOCK, 0);
  EXPECT_EQ(::fcntl(board, F_GETFL), before);
  ::close(board);
}

TEST(Handover, AnOutputThatIsNoSocketGetsItsFlagsBack) {
  int keys[2], screens[2];
  ASSERT_EQ(::pipe(keys), 0);
  ASSERT_EQ(::pipe(screens), 0);
  const int before = ::fcntl(screens[1], F_GETFL);
  ASSERT_EQ(::write(keys[1], "x", 1), 1);
  ::close(keys[1]);
  console::HostOptions host;
  host.in_fd = keys[0];
  host.out_fd = screens[1];
  host.remote = true;
  console::open_host(host);
  try {
    console::show_text("A line for the caller");
    console::read_key();
    console::read_key();
  } catch (const console::ProgramExit&) {
  }
  console::uninstall();
  EXPECT_EQ(::fcntl(screens[1], F_GETFL), before);
  for (int fd : {keys[0], screens[0], screens[1]}) ::close(fd);
}

}  // namespace
