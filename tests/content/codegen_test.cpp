// The generated sources: which files, which symbols, and files rewritten only when changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "fixture.h"
#include "issue/compiler/codegen.h"

namespace {

namespace fs = std::filesystem;

// Keeps the generator's order, so comparing the result with a literal list checks the order of the
// files as well as their names.
std::vector<std::string> names_of(const std::vector<content::GeneratedFile>& files) {
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.name);
  return names;
}

TEST(Codegen, OneFileForTheFixedScreensEachBulletinEachSectionTheCatalogueTheSearchIndexTheWords) {
  auto r = fixture::Issue().build();
  auto files = content::generate_sources(r.issue);
  // The fixture's one bulletin gives alpha.cpp and its one section gives stories.cpp. The vectors
  // are compared whole, so an extra file, a missing one or a changed order fails.
  EXPECT_EQ(names_of(files), (std::vector<std::string>{"sections.h", "fixed_screens.cpp", "alpha.cpp",
                                                       "stories.cpp", "catalogue.cpp",
                                                       "search_index.cpp", "picture_texts.cpp", "page_layouts.cpp"}));
}

TEST(Codegen, DefinesTheSymbolsTheProgramUses) {
  auto r = fixture::Issue().build();
  auto files = content::generate_sources(r.issue);
  // An unknown file name gives an empty text, so a file that was not generated shows up below as a
  // symbol not found.
  auto text_of = [&](const std::string& name) {
    for (const auto& f : files)
      if (f.name == name) return f.text;
    return std::string();
  };
  std::string fixed = text_of("fixed_screens.cpp");
  // The type in front and the " = " behind tie each match to a definition: a mere use of the
  // symbol, or a longer name that starts the same way, does not count.
  for (const char* symbol : {"opening_screen_1", "opening_screen_2", "page_one", "closing_screen_1",
                             "closing_screen_2", "closing_screen_3"})
    EXPECT_NE(fixed.find(std::string("const Screen ") + symbol + " = "), std::string::npos) << symbol;
  std::string stories = text_of("stories.cpp");
  // A const at namespace scope is private to its source file in C++ unless it was declared extern
  // first, so without this line the other generated files could not link to the article.
  EXPECT_NE(stories.find("extern const Article stories_a;"), std::string::npos);
  EXPECT_NE(stories.find("const Article stories_a = {{stories_a_text, stories_a_starts}, 2, \"The Long One\"};"),
            std::string::npos);
  // Its pages one after the other, each with its NUL: the second begins after the first's.
  for (const auto& a : r.issue.articles) {
    if (a.symbol != "stories_a") continue;
    // A first page of 100 characters fills offsets 0 to 99 and its NUL takes 100, so the second
    // page starts at 101 and the table reads {0, 101, }.
    EXPECT_NE(stories.find("const uint32_t stories_a_starts[] = {0, " + std::to_string(a.pages[0].size() + 1) + ", };"),
              std::string::npos);
  }
  EXPECT_NE(stories.find("{'C', ItemKind::single_screen, nullptr, stories_c_screen, nullptr, \"An Advertisement\"}"), std::string::npos);
  // The 3 counts the two articles and the advertisement, which is item 'C'.
  EXPECT_NE(stories.find("const Section stories = {stories_menu, stories_items, 3, \"Stories\"};"), std::string::npos);
  std::string cat = text_of("catalogue.cpp");
  // Each entry sets one of its two pointers, the first for a bulletin and the second for a
  // section, and leaves the other null.
  EXPECT_NE(cat.find("{'A', &alpha, nullptr},\n    {'S', nullptr, &stories},\n};"), std::string::npos) << cat;
  EXPECT_NE(cat.find("const int page_one_entry_count = 2;"), std::string::npos);
}

// The build reads its list of generated files from the catalogue (issue/CMakeLists.txt): it must
// be the list the compiler writes.
TEST(Codegen, TheFilesAreTheOnesTheBuildExpects) {
  const char* root = std::getenv("QP_SOURCE_DIR");
  std::string base = root ? root : ".";
  std::ifstream list(QP_GENERATED_LIST);
  // Stops the test here, since an unreadable list would look like an empty one and fail later with
  // a misleading difference.
  ASSERT_TRUE(list) << QP_GENERATED_LIST;
  std::vector<std::string> expected;
  for (std::string w; list >> w;) expected.push_back(w);

  std::ifstream in(base + "/issue/content/catalogue.txt");
  std::string catalogue((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  content::Diagnostics diags;
  content::Catalogue cat = content::parse_catalogue("catalogue.txt", catalogue, diags);
  content::BuildOptions options{true};
  // The reader finds no file at all, so the names come from the catalogue alone and the test does
  // not depend on which texts exist yet.
  auto issue = content::build_issue(cat, [](const std::string&) { return std::nullopt; }, options, diags);
  auto names = names_of(content::generate_sources(issue));
  // Only the set of names matters to this comparison, so both sides are sorted. A name listed
  // twice on one side still fails, because the lengths differ.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST(Codegen, WritesAFileOnlyWhenItsTextChanged) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("qp_codegen_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "x.cpp").string();
  EXPECT_TRUE(content::write_if_changed(path, "one"));
  auto first = fs::last_write_time(path);
  EXPECT_FALSE(content::write_if_changed(path, "one"));
  // The unchanged time shows that the file was left alone, not rewritten with the same text; a
  // build that goes by file times would otherwise compile it again.
  EXPECT_EQ(fs::last_write_time(path), first);
  EXPECT_TRUE(content::write_if_changed(path, "two"));
  {  // closed before the folder goes: Windows removes no file that is open
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "two");
  }
  fs::remove_all(dir);
}

}  // namespace
