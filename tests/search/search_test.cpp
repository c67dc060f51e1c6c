// The search index the content compiler builds, and the search over it, on a small fixture issue
// whose pages hold the same words apart, together, across a line end, in a picture and in a
// single screen that is not searched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/fixture.h"
#include "issue/compiler/search_build.h"
#include "reader/search.h"

namespace {

// The fixture with words to find: the long article has them apart on its first page and
// together across a line end on its second; the short one together on one line; the bulletin's
// picture draws them in colour beside box art; the advertisement holds them too.
fixture::Issue search_fixture() {
  fixture::Issue f;
  f.files["articles/a.txt"] = "Our board heard from the lighthouse keeper at the mill.\n" +
                              fixture::article_lines(19) + fixture::line_of_width(80) + "\n" +
                              "Line 21 of a short article.\n" + "Line 22 of a short article.\n" +
                              "Then the keeper wrote to the lighthouse\n" + "board last week.\n" +
                              fixture::article_lines(7);
  f.files["articles/b.txt"] = "The Lighthouse Board replies: Weekly!\n" + fixture::line_of_width(81) + "\n";
  f.files["pictures/bulletin.pic"] =
      "{say Harbour Lights.}\n"
      "{cls}{c 14/1}{@2,3}╔══╗ Harbour ▓▓ Lights{c 7/0}\\\n"
      "{@23,1}The last row a bulletin may use.\\\n";
  f.files["pictures/ad.pic"] = "{say The lighthouse board's own ad.}\n{cls}{@10,1}The lighthouse board's own ad.{@25,1}Call us!\\\n";
  return f;
}

// The compiler's index seen through the program's tables.
struct View {
  explicit View(const content::BuiltSearchIndex& built) {
    for (const auto& p : built.pages) {
      pages.push_back({0, static_cast<int16_t>(p.page), p.bulletin, add(p.section), add(p.title),
                       add(p.text), static_cast<uint32_t>(page_words.size()), static_cast<int>(p.words.size())});
      page_words.insert(page_words.end(), p.words.begin(), p.words.end());
    }
    for (size_t w = 0; w < built.words.size(); ++w) {
      words.push_back({add(built.words[w]), static_cast<uint16_t>(built.words[w].size()),
                       static_cast<uint32_t>(postings.size()),
                       static_cast<uint16_t>(built.postings[w].size())});
      postings.insert(postings.end(), built.postings[w].begin(), built.postings[w].end());
    }
    index = {pages.data(), static_cast<int>(pages.size()), words.data(), static_cast<int>(words.size()),
             postings.data(), strings.data(), page_words.data(), nullptr};
  }
  uint32_t add(const std::string& text) {
    auto at = static_cast<uint32_t>(strings.size());
    strings.insert(strings.end(), text.begin(), text.end());
    strings.push_back('\0');
    return at;
  }
  std::vector<issue::SearchPage> pages;
  std::vector<issue::SearchWord> words;
  std::vector<uint16_t> postings, page_words;
  std::vector<char> strings;
  issue::SearchIndex index{};
};

std::string name_of(const content::IndexedPage& p) { return p.symbol + "/" + std::to_string(p.page + 1); }

class Search : public testing::Test {
 protected:
  Search() : result(search_fixture().build()), built(content::build_search_index(result.issue)), view(built) {}

  // The pages found for `query`, by name, best first.
  std::vector<std::string> found(const std::string& query, size_t limit = 12) {
    std::vector<std::string> names;
    for (const reader::Hit& h : reader::search(view.index, query, limit).hits)
      names.push_back(name_of(built.pages[static_cast<size_t>(h.page)]));
    return names;
  }

  fixture::Issue::Result result;
  content::BuiltSearchIndex built;
  View view;
};

TEST_F(Search, TheFixtureBuilds) { EXPECT_FALSE(result.diags.has_errors()) << fixture::listing(result.diags); }

TEST_F(Search, IndexesEveryArticleAndBulletinPageInTheIssuesOrderButNoSingleScreen) {
  std::vector<std::string> names;
  for (const auto& p : built.pages) names.push_back(name_of(p));
  EXPECT_EQ(names, (std::vector<std::string>{"alpha/1", "stories_a/1", "stories_a/2", "stories_b/1"}));
  EXPECT_TRUE(built.pages[0].bulletin);
  EXPECT_EQ(built.pages[0].section, "Bulletin");
  EXPECT_EQ(built.pages[1].section, "Stories");
  EXPECT_EQ(built.pages[1].title, "The Long One");
}

TEST_F(Search, TheWordsAreFoldedSortedDistinctAndKnowTheirPages) {
  EXPECT_TRUE(std::is_sorted(built.words.begin(), built.words.end()));
  EXPECT_EQ(std::adjacent_find(built.words.begin(), built.words.end()), built.words.end());
  for (const std::string& w : built.words)
    for (char c : w) EXPECT_FALSE(c >= 'A' && c <= 'Z') << w;
  auto at = std::find(built.words.begin(), built.words.end(), "lighthouse");
  ASSERT_NE(at, built.words.end());
  EXPECT_EQ(built.postings[static_cast<size_t>(at - built.words.begin())], (std::vector<uint16_t>{1, 2, 3}));
  // Every page's word numbers spell its text's words.
  for (const auto& p : built.pages) {
    std::vector<std::string> spelled;
    for (uint16_t id : p.words) spelled.push_back(built.words[id]);
    EXPECT_EQ(spelled, content::folded_words(p.text)) << name_of(p);
  }
}

TEST_F(Search, VisibleTextKeepsWordsAndDropsSequencesArtAndLineEnds) {
  EXPECT_EQ(built.pages[0].text, "Harbour Lights The last row a bulletin may use.");
  EXPECT_NE(built.pages[2].text.find("to the lighthouse board last week."), std::string::npos)
      << built.pages[2].text;
  EXPECT_EQ(built.pages[2].text.find("  "), std::string::npos);
  // An 81-character line runs on into the next row: still one word.
  EXPECT_NE(built.pages[3].text.find(fixture::line_of_width(81)), std::string::npos);
}

TEST_F(Search, FindsAndRanks) {
  struct Case {
    const char* query;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      // One word: every page holding it, in the issue's order, whatever its case.
      {"lighthouse", {"stories_a/1", "stories_a/2", "stories_b/1"}},
      {"LightHouse", {"stories_a/1", "stories_a/2", "stories_b/1"}},
      // A word matches the words it begins.
      {"light", {"alpha/1", "stories_a/1", "stories_a/2", "stories_b/1"}},
      {"week", {"stories_a/2", "stories_b/1"}},
      // Every word must be on the page.
      {"lighthouse mill", {"stories_a/1"}},
      {"keeper weekly", {}},
      // Together first (across a line end too), then apart, each in the issue's order.
      {"lighthouse board", {"stories_a/2", "stories_b/1", "stories_a/1"}},
      {"  lighthouse,  BOARD! ", {"stories_a/2", "stories_b/1", "stories_a/1"}},
      {"board lighthouse", {"stories_a/1", "stories_a/2", "stories_b/1"}},
      // A picture's text counts; its colours, its art and the screen clear do not.
      {"harbour lights", {"alpha/1"}},
      {"44m", {}},
      {"44", {}},
      {"2J", {}},
      {"\xCD\xCD", {}},
      {"zebra", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.query), c.pages) << c.query;
}

TEST_F(Search, CountsEveryPageButReturnsOnlyTheLimit) {
  reader::Found f = reader::search(view.index, "line", 2);
  EXPECT_EQ(f.total, 2);  // the long article's numbered lines, on both its pages
  EXPECT_EQ(f.hits.size(), 2u);
  reader::Found g = reader::search(view.index, "the", 1);
  EXPECT_EQ(g.total, 4);
  ASSERT_EQ(g.hits.size(), 1u);
  EXPECT_EQ(name_of(built.pages[static_cast<size_t>(g.hits[0].page)]), "alpha/1");
  EXPECT_EQ(reader::search(view.index, "!!", 12).words, 0);
}

TEST_F(Search, TheExcerptStartsAtTheMatch) {
  reader::Found f = reader::search(view.index, "lighthouse board", 12);
  ASSERT_EQ(f.hits.size(), 3u);
  const issue::SearchPage& page = view.pages[static_cast<size_t>(f.hits[0].page)];
  reader::Excerpt e = reader::excerpt(view.index.text_at(page.text), f.hits[0], 24);
  EXPECT_LE(e.text.size(), 24u);
  EXPECT_EQ(e.text.substr(e.mark, e.mark_end - e.mark), "lighthouse board") << e.text;
  EXPECT_NE(e.text.back(), ' ');
  // Words are not cut in the middle at the end; the mark never runs past the text.
  reader::Excerpt cut = reader::excerpt(view.index.text_at(page.text), f.hits[0], 19);
  EXPECT_EQ(cut.text.find("lighthouse board"), std::string::npos) << cut.text;
  EXPECT_LE(cut.mark_end, cut.text.size());
  // Words apart: only the first is marked.
  const reader::Hit& apart = f.hits[2];
  EXPECT_FALSE(apart.phrase);
  reader::Excerpt a = reader::excerpt(view.index.text_at(view.pages[static_cast<size_t>(apart.page)].text), apart, 30);
  EXPECT_EQ(a.text.substr(a.mark, a.mark_end - a.mark), "lighthouse") << a.text;
}

}  // namespace
