// Anonymous callers' saves (telnet without a drop file): a folder for each session, so no caller
// fills another's quota or replaces another's file; the folder goes with the session unless the
// sysop keeps it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "caller.h"
#include "export/save_place.h"

namespace {

using caller::Caller;

// Opens the Editor's Desk from the opening screens.
void open_article(Caller& call) {
  ASSERT_TRUE(call.to_page_one());
  ASSERT_TRUE(call.open_editors_desk());
}

// Two anonymous callers save under one name, and the first fills its folder: neither replaces
// the other's file, and a full folder does not stop the next caller from saving. (One magazine
// runs in a process, so the two sessions come one after the other; their folders are apart
// either way.)
TEST(GuestSaves, TwoAnonymousCallersNeverShareAFolder) {
  caller::TempDir dir;
  const std::string saves = dir.path() + "/saves";
  std::filesystem::create_directory(saves);
  std::string mine;
  {
    Caller first({"--telnet", "--save-dir", saves, "--guest-saves", "keep"});
    open_article(first);
    ASSERT_TRUE(first.save_as("same.txt"));
    ASSERT_TRUE(first.wait_gone("Save this article as :"));
    mine = caller::own_folder(saves);
    ASSERT_NE(mine, "");
    // The first caller's folder filled up to the cap, as by saves of f000...
    for (int i = 1; i < saving::kMaxFilesPerCaller; ++i)
      dir.write(mine.substr(dir.path().size() + 1) + "/f" + std::to_string(i), "x");
    ASSERT_TRUE(first.save_as("one.more"));
    ASSERT_TRUE(first.wait_for("Your folder is full")) << first.screen().dump_text();
    first.hang_up();
  }
  const std::string first_file = caller::read_file(mine + "/same.txt");
  Caller second({"--telnet", "--save-dir", saves});
  open_article(second);
  ASSERT_TRUE(second.save_as("same.txt"));
  ASSERT_TRUE(second.wait_gone("Save this article as :"));
  std::vector<std::string> folders;
  for (const auto& e : std::filesystem::directory_iterator(saves + "/guest"))
    folders.push_back(saves + "/guest/" + e.path().filename().string());
  ASSERT_EQ(folders.size(), 2u);
  const std::string theirs = folders[0] == mine ? folders[1] : folders[0];
  EXPECT_TRUE(caller::exists(theirs + "/same.txt"));
  EXPECT_EQ(caller::read_file(mine + "/same.txt"), first_file);
  second.hang_up();
  // The second caller's folder went with its session (the default); the first was kept.
  EXPECT_FALSE(caller::exists(theirs));
  EXPECT_TRUE(caller::exists(mine + "/same.txt"));
}

}  // namespace
