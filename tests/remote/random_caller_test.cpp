// 100 KB of random bytes typed by a telnet caller, commands and half-commands among them: the
// magazine never crashes or hangs, and writes nothing outside the caller's save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "caller.h"

namespace {

TEST(RandomCaller, HundredKilobytesOfNoiseEndCleanlyAndWriteOnlyInTheSaveFolder) {
  caller::TempDir dir;
  std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::filesystem::create_directory("saves");
  for (uint32_t seed : {1u, 2u}) {
    std::mt19937 rng(seed);
    caller::Caller call({"--telnet", "--save-dir", "saves", "--idle", "1"});
    size_t sent = 0;
    while (sent < 100 * 1024 && !call.ended()) {
      std::string chunk;
      size_t n = 1 + rng() % 64;
      for (size_t i = 0; i < n; ++i) {
        auto b = static_cast<char>(rng() % 256);
        // The keys that end the program (Ctrl-C, instant quit, quit) would end the run early;
        // everything else, IAC and ESC included, goes as it came.
        if (b == 3 || b == 'i' || b == 'I' || b == 'q' || b == 'Q') b = 'd';
        chunk += b;
      }
      // Now and then a save with a random name, so the dialog meets the noise too.
      if (rng() % 16 == 0) chunk += "\x1BOQ";
      call.send(chunk);
      sent += chunk.size();
      call.wait_for("never on screen", 0.001);  // a moment for the program to take the bytes
    }
    caller::Result r = call.hang_up();
    EXPECT_EQ(r.status, 0) << "seed " << seed;
  }
  for (const std::string& entry : dir.tree()) {
    EXPECT_TRUE(entry == "saves" || entry.rfind("saves/guest", 0) == 0) << entry;
  }
  std::filesystem::current_path(home);
}

}  // namespace
