// The words the issue's pictures carry for a listener, as the program finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "issue/content.h"
#include "issue/keys.h"
#include "issue/picture_text.h"

namespace {

// The name only labels a failure message, such as "menu" or "ad" with its section or key; the
// lookup under test gets the screen alone.
struct Named {
  std::string name;
  issue::Screen screen;
};

// Every picture and menu of the issue: the fixed screens, the bulletins' pages, the menus and
// the advertisements.
std::vector<Named> pictures() {
  std::vector<Named> out = {{"opening-1", issue::opening_screen_1}, {"opening-2", issue::opening_screen_2},
                            {"page-one", issue::page_one},          {"closing-1", issue::closing_screen_1},
                            {"closing-2", issue::closing_screen_2}, {"closing-3", issue::closing_screen_3}};
  // Pages are counted from 0 in the array but named from 1, so pages[0] carries the title and "
  // 1".
  for (const issue::Article* b : {&issue::announcements, &issue::newsstand_news})
    for (int p = 0; p < b->count; ++p) out.push_back({std::string(b->title) + " " + std::to_string(p + 1), b->pages[p]});
  for (const issue::Section* s :
       {&issue::bbs_newsstand_ads, &issue::editors_corner, &issue::fillers_travel,
        &issue::fillers_travel_submenu, &issue::humor_and_fun, &issue::roundabout,
        &issue::some_reviews, &issue::views_and_news, &issue::writers_block}) {
    out.push_back({std::string("menu ") + s->name, s->menu});
    // Only this section adds its items' own screens; the others add just their menu.
    if (s == &issue::bbs_newsstand_ads)
      for (int i = 0; i < s->item_count; ++i)
        out.push_back({std::string("ad ") + s->items[i].key, s->items[i].screen});
  }
  return out;
}

TEST(PictureText, EveryPictureAndMenuHasWordsOfItsOwn) {
  std::vector<Named> all = pictures();
  // In the order pictures() gathers them: 6 fixed screens, 5 and 4 bulletin pages, 9 menus, 10
  // advertisements, 34 in all. Adding a page, section or advertisement there changes this sum.
  EXPECT_EQ(all.size(), 6u + 5 + 4 + 9 + 10);
  std::vector<std::string> seen;
  for (const Named& p : all) {
    const char* text = issue::picture_text(p.screen);
    // Must stop the test here, since building a std::string from null below is undefined.
    ASSERT_NE(text, nullptr) << p.name;
    EXPECT_GT(std::string(text).size(), 10u) << p.name;
    EXPECT_EQ(std::string(text).find('\x1B'), std::string::npos) << p.name;
    seen.emplace_back(text);
  }
  // adjacent_find compares neighbours only, so sorting first brings equal texts together wherever
  // their pictures stood.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two pictures, one text";
}

TEST(PictureText, TheTitleSaysTheMagazineAndTheMastheadItsStaffInOrder) {
  std::string title = issue::picture_text(issue::opening_screen_1);
  EXPECT_TRUE(title.starts_with("Quillpost Magazine")) << title;
  EXPECT_NE(title.find("Volume 3, Number 12, December 1993"), std::string::npos);
  std::string staff = issue::picture_text(issue::opening_screen_2);
  size_t at = 0;
  for (const char* part : {"Editor, Della Harmon", "Assistant Editor, Sam Kettering",
                           "Features, Ray Okafor", "Travel, Bea Lindqvist"}) {
    // Each search starts where the previous part was found, so a name standing earlier than its
    // predecessor gives npos even though the text holds it.
    size_t found = staff.find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    at = found;
  }
  EXPECT_EQ(std::string(issue::picture_text(issue::editors_corner.menu)),
            "Editor's Corner, on Page One of Quillpost Magazine, Vol.3 No.12.");
}

TEST(PictureText, PagesOfTextAndOtherBytesHaveNone) {
  // An article's page is already text, so the lookup answers null, as it does for unknown bytes
  // and for a null screen.
  const issue::Article& a = *issue::find_item(issue::editors_corner, 'A')->article;
  EXPECT_EQ(issue::picture_text(a.pages[0]), nullptr);
  EXPECT_EQ(issue::picture_text("\x1B[2Jnot a screen of the issue"), nullptr);
  EXPECT_EQ(issue::picture_text(nullptr), nullptr);
}

}  // namespace
