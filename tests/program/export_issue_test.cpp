// The text export against F2: for every savable article of the issue, the file the export writes
// is the very file a save from the reading loop writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "edition/export.h"
#include "edition/issue_map.h"
#include "edition/png_writer.h"
#include "edition/text_writer.h"
#include "edition/zip_writer.h"
#include "harness.h"
#include "issue/content.h"

namespace {

// An article and the keys that open it from Page One.
struct Route {
  std::string keys;
  const issue::Article* article;
};

std::vector<Route> every_article() {
  std::vector<Route> out;
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    if (!e.section) continue;
    for (int k = 0; k < e.section->item_count; ++k) {
      const issue::MenuItem& it = e.section->items[k];
      if (it.kind == issue::ItemKind::article)
        out.push_back({std::string(1, static_cast<char>(e.key + 32)) + it.key, it.article});
    }
  }
  return out;
}

// The name the text export gives `a`.
std::string exported_name(const issue::Article* a) {
  for (const edition::IssuePage& p : edition::issue_pages())
    if (p.kind == edition::PageKind::article && p.article == a) return edition::text_name(p);
  return "";
}

// A build without a format's library (the Windows build has no PNG and no ZIP) refuses that
// format as it refuses a mistyped one: a line, status 2, nothing made.
TEST(ExportFormats, OneThisBuildHasNoLibraryForIsAUsageError) {
  struct Case { const char* format; bool built; const char* dest; };
  const Case cases[] = {{"png", edition::png_available(), "issue"},
                        {"all", edition::png_available(), "issue"},
                        {"zip", edition::zip_available(), "QP.ZIP"}};
  bool any = false;
  for (const Case& c : cases) {
    if (c.built) continue;
    any = true;
    harness::ScratchDir dir;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edition::export_issue(c.format, c.dest, false), 2) << c.format;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("built without"), std::string::npos)
        << c.format;
    EXPECT_FALSE(std::filesystem::exists(c.dest)) << c.format;
  }
  if (!any) GTEST_SKIP() << "this build writes every format";
}

TEST(ExportText, EveryArticleIsTheFileF2Saves) {
  harness::ScratchDir dir;
  ASSERT_EQ(edition::export_issue("text", "exported", false), 0);
  std::vector<Route> routes = every_article();
  ASSERT_EQ(routes.size(), 25u);
  for (size_t n = 0; n < routes.size(); ++n) {
    const Route& r = routes[n];
    std::string saved = "saved-" + std::to_string(n);
    // Open the article, go to its last page, save from there, leave, quit.
    auto run = harness::run_from_page_one({r.keys.substr(0, 1), r.keys.substr(1), "l",
                                           harness::kF2, saved + "\r", harness::kEsc, "i"});
    EXPECT_EQ(run.status, 0);
    bool was_saved = false, was_exported = false;
    std::string f2 = harness::read_file(saved, &was_saved);
    std::string name = exported_name(r.article);
    std::string exported = harness::read_file("exported/" + name, &was_exported);
    ASSERT_TRUE(was_saved) << r.keys;
    ASSERT_TRUE(was_exported) << name;
    EXPECT_FALSE(f2.empty());
    EXPECT_TRUE(f2 == exported) << r.keys << " differs from " << name;
  }
}

TEST(ExportText, TheUtf8TextIsTheSameTextWithLineFeeds) {
  harness::ScratchDir dir;
  ASSERT_EQ(edition::export_issue("text", "t", false), 0);
  ASSERT_EQ(edition::export_issue("utf8", "u", false), 0);
  for (const Route& r : every_article()) {
    std::string name = exported_name(r.article);
    std::string text = harness::read_file("t/" + name), utf8 = harness::read_file("u/" + name);
    EXPECT_EQ(utf8, edition::utf8_text(text)) << name;
    EXPECT_EQ(utf8.find('\r'), std::string::npos) << name;
    EXPECT_EQ(utf8.rfind("\n       \u2560\u2550\u2550\u2550\u2550This article is Copyrighted (c) "
                         "Quillpost Magazine\u2550\u2550\u2550\u2550\u2563\n\n",
                         0),
              0u)
        << name;
  }
}

}  // namespace
