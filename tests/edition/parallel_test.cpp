// Jobs on every core: the results in order, failures kept with their job, and the pictures of
// the issue the same byte for byte as drawn one after the other.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/read_file.h"
#include "edition/export.h"
#include "edition/parallel.h"
#include "edition/png_writer.h"
#include "export/output_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(InParallel, GivesEveryJobsResultInOrderAndKeepsAFailureWithItsJob) {
  for (size_t n : {0u, 1u, 3u, 200u}) {
    std::vector<edition::Made> made = edition::in_parallel(n, [](size_t i) {
      if (i == 2) throw edition::EditionError("job 2 failed");
      return std::string(i % 7 * 1000, 'x') + std::to_string(i);  // some larger than a pipe's buffer
    });
    ASSERT_EQ(made.size(), n);
    for (size_t i = 0; i < n; ++i) {
      if (i == 2) {
        ASSERT_TRUE(made[i].error);
        EXPECT_TRUE(made[i].bytes.empty());
        try {
          std::rethrow_exception(made[i].error);
        } catch (const edition::EditionError& e) {
          EXPECT_STREQ(e.what(), "job 2 failed");
        }
        continue;
      }
      EXPECT_FALSE(made[i].error) << i;
      EXPECT_EQ(made[i].bytes, std::string(i % 7 * 1000, 'x') + std::to_string(i));
    }
  }
}

// Every file of a folder, by its path inside it.
std::vector<std::pair<std::string, std::string>> files_of(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      files.emplace_back(fs::relative(e.path(), root).string(), support::read_file(e.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

TEST(InParallel, ThePicturesAreTheSameAsDrawnOnOneCore) {
  if (!edition::png_available()) GTEST_SKIP() << "built without libansilove";
  std::string root = (fs::temp_directory_path() / "qp-parallel-XXXXXX").string();
  ASSERT_NE(::mkdtemp(root.data()), nullptr);
  cpu_set_t all, one;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) {
      CPU_SET(c, &one);
      break;
    }
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(edition::parallel_jobs(), 1u);
  EXPECT_EQ(edition::export_issue("png", root + "/serial", false), 0);
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(edition::parallel_jobs(), static_cast<size_t>(CPU_COUNT(&all)));
  EXPECT_EQ(edition::export_issue("png", root + "/parallel", false), 0);
  auto serial = files_of(root + "/serial");
  EXPECT_GT(serial.size(), 100u);
  EXPECT_TRUE(serial == files_of(root + "/parallel"));  // not EXPECT_EQ: no megabytes printed
  fs::remove_all(root);
}

}  // namespace
