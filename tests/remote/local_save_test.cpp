// A local reader given a save folder (an SSH login): saves go only there, as a guest caller's do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "caller.h"
#include "session/policy.h"

namespace {

using caller::Caller;

TEST(LocalSaveDir, ConfinesTheSavesOfALocalReader) {
  caller::TempDir dir;
  const std::string saves = dir.path() + "/saves";
  std::filesystem::create_directory(saves);
  Caller call({"--save-dir", saves, "--guest-saves", "keep"}, false);
  ASSERT_TRUE(call.to_page_one());
  ASSERT_TRUE(call.open_editors_desk());
  ASSERT_TRUE(call.save_as("desk.txt"));
  ASSERT_TRUE(call.wait_gone("Save this article as :"));
  ASSERT_TRUE(call.wait_for("by Della Harmon, Editor"));
  // A path is not a file name: the "cannot open" box, and nothing written beside the folder.
  ASSERT_TRUE(call.save_as("../out.txt"));
  ASSERT_TRUE(call.wait_for("cannot")) << call.screen().dump_text();
  call.send("x");  // the box goes, and so does the article
  ASSERT_TRUE(call.wait_for("eturn to PageOne"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
  EXPECT_TRUE(caller::exists(caller::own_folder(saves) + "/desk.txt"));
  EXPECT_FALSE(caller::exists(dir.path() + "/out.txt"));
  EXPECT_FALSE(caller::exists(saves + "/out.txt"));
  EXPECT_FALSE(session::policy().keep_position);  // one login shared by all: no position kept
}

// An SSH login (--ssh) is an anonymous caller on an account everyone shares: without a save
// folder it is offered no saves (F2 says so), not a save anywhere the account can write, and no
// reading position is kept for it.
TEST(LocalSaveDir, AnSshLoginWithoutASaveFolderIsOfferedNoSaves) {
  Caller call({"--ssh"}, false);
  ASSERT_TRUE(call.to_page_one());
  ASSERT_TRUE(call.open_editors_desk());
  call.send("\x1BOQ");
  ASSERT_TRUE(call.wait_for("not offered on this board")) << call.screen().dump_text();
  call.send("x");  // the box goes; the page stays
  ASSERT_TRUE(call.wait_gone("not offered on this board"));
  ASSERT_TRUE(call.wait_for("by Della Harmon, Editor"));
  call.send("\x1B");
  ASSERT_TRUE(call.wait_for("eturn to PageOne"));
  call.send("i");
  EXPECT_EQ(call.result().status, 0);
  EXPECT_FALSE(session::policy().keep_position);
  EXPECT_FALSE(session::policy().saves_allowed);
}

}  // namespace
