// The name register: every board, person, handle and place to one somebody, near-twins found,
// and names used in pieces the register does not list for them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "issue/compiler/names.h"
#include "issue/compiler/pieces.h"

namespace {

using fixture::has_error;
using fixture::listing;

// Builds the piece list from path and text pairs, taken by value so a test can pass a braced list.
// The path matters twice: its directory sets the third field, and register entries name a piece by
// its file name without directory or extension, so "articles/story.txt" is listed as story.
std::vector<content::Piece> pieces_of(std::vector<std::pair<std::string, std::string>> files) {
  std::vector<content::Piece> out;
  // With a start position of 0, rfind can match only at the very front, so this is a prefix test:
  // "articles/diary.txt" gives true, "pictures/ad.pic" gives false.
  for (auto& [file, text] : files) out.push_back({file, text, file.rfind("articles/", 0) == 0, false});
  return out;
}

const std::vector<content::Piece> kPieces = pieces_of({
    {"articles/story.txt", "Ronnie Pruitt was a skinny kid.\nHis handle was Thorngrim.\n"},
    {"articles/diary.txt", "We stayed with Hank and Lorna\nPruitt, who run the Back\nPorch.\n"},
    {"pictures/ad.pic", "{c 7/0}{cls}{@3,5}Sysop {c 15/0}Vern Lindgren\\\n"},
});

struct RegisterCase {
  const char* name;
  std::string text;
  // A misuse is reported in the piece where the name occurs, while a clash between two entries is
  // reported in the register itself, at the later entry.
  std::string where;  // "names.txt" or a piece
  int line;           // 0: no error at all
  // Usually a telling part of the message rather than all of it. The picture case gives just the
  // name, while the unlisted surname case also pins the pointer back to names.txt:1.
  std::string message;
};

// GoogleTest finds this overload by argument lookup when it prints a parameter. The suite below
// passes no name generator, so its tests are merely numbered, and this is what ties a failure to
// its row in the table.
void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class Register : public testing::TestWithParam<RegisterCase> {};

// Runs the register through all three steps with one shared diagnostics list, so a case needn't
// say which step should speak up. Parsing sees only the register text, while the two later checks
// also get the pieces.
TEST_P(Register, KeepsEveryNameToOneSomebody) {
  const RegisterCase& c = GetParam();
  content::Diagnostics diags;
  content::NameRegister reg = content::parse_name_register("names.txt", c.text, diags);
  content::check_name_register("names.txt", reg, kPieces, diags);
  content::check_names(reg, kPieces, diags);
  // A clean case rejects errors from any of the three steps, so its register must satisfy the
  // parser, the comparison of entries and the search through kPieces together.
  if (c.line == 0) {
    EXPECT_FALSE(diags.has_errors()) << listing(diags);
  } else {
    // Other errors beside the expected one don't fail the case. The row with Sorensen, Pettersen,
    // Ostrowski and Grabowski holds two clashing pairs but names only the first; the row after it
    // covers the second pair alone.
    EXPECT_TRUE(has_error(diags, c.where, c.line, c.message)) << listing(diags);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editorial, Register,
    testing::Values(
        RegisterCase{"every_use_listed",
                     "# people\nRonnie Pruitt | person | a leech | story | family Pruitt\n"
                     "Hank Pruitt | person | host in Sauk Bend | diary | family Pruitt\n"
                     "Back Porch | board | the Pruitts' board | diary\n"
                     "Vern Lindgren | person | ham | ad\nThorngrim | handle | a player | story\n",
                     "", 0, ""},
        RegisterCase{"surname_in_an_unlisted_piece",
                     "Ronnie Pruitt | person | a leech in the story | story\n",
                     "articles/diary.txt", 2,
                     "the surname of \"Ronnie Pruitt\" (person, a leech in the story) is used here, but "
                     "names.txt:1 has it only in story"},
        RegisterCase{"board_name_across_a_line_break", "Back Porch | board | in Sauk Bend | story\n",
                     "articles/diary.txt", 2, "\"Back Porch\" (board, in Sauk Bend) is used here"},
        RegisterCase{"name_in_a_picture", "Vern Lindgren | person | ham | story\n", "pictures/ad.pic", 1,
                     "Vern Lindgren"},
        RegisterCase{"anywhere", "Ronnie Pruitt | person | everybody's nephew | *\n", "", 0, ""},
        RegisterCase{"two_families_of_one_name",
                     "Ronnie Pruitt | person | a leech | story diary\nHank Pruitt | person | a host | story diary\n",
                     "names.txt", 2, "share the name \"pruitt\"; rename one, or give both the same family"},
        RegisterCase{"registered_twice",
                     "Thorngrim | handle | a player | story\nThorngrim | handle | a troll | story\n",
                     "names.txt", 2, "is already registered as \"Thorngrim\" (handle, a player) (line 1)"},
        RegisterCase{"boards_sharing_a_word",
                     "Tin Can Alley | board | Lena's | *\nThe Tin Can Telephone | board | Eddie's | *\n",
                     "names.txt", 2, "share the name \"tin\""},
        RegisterCase{"common_words_do_not_count",
                     "common Harrow Falls\nHarrow Falls Radio | group | hams | *\n"
                     "Harrow Falls Guild | group | programmers | *\n",
                     "", 0, ""},
        RegisterCase{"near_twins",
                     "Thorngrim | handle | a player | story\nThornwick | handle | a paladin | *\n",
                     "names.txt", 2, "are near-twins (\"thornwick\", \"thorngrim\")"},
        RegisterCase{"one_word_the_start_of_another",
                     "Margaret Pell | person | botanist | *\nGordon Pelletier | person | hub | *\n",
                     "names.txt", 2, "are near-twins (\"pelletier\", \"pell\")"},
        RegisterCase{"same_first_four_close_lengths",
                     "Agnes Whitlow | person | poet | *\nEdna Whitcomb | person | genealogist | *\n",
                     "names.txt", 2, "are near-twins (\"whitcomb\", \"whitlow\")"},
        RegisterCase{"a_plural_is_a_twin", "Gray Bytes | group | seniors | *\nSecond Byte | business | a shop | *\n",
                     "names.txt", 2, "are near-twins (\"byte\", \"bytes\")"},
        RegisterCase{"one_letter_added", "Arne Lindqvist | person | a husband | *\nArnie Voss | person | a farmer | *\n",
                     "names.txt", 2, "are near-twins (\"arnie\", \"arne\")"},
        RegisterCase{"a_person_and_a_place_alike_at_the_start",
                     "Phyllis Dunbar | person | a speaker | *\nDunmore | place | a garage town | *\n",
                     "names.txt", 2, "are near-twins (\"dunmore\", \"dunbar\")"},
        RegisterCase{"surnames_alike_at_both_ends",
                     "Owen Pratt | person | a teenager | *\nRonnie Pruitt | person | a teenager | *\n",
                     "names.txt", 2, "are near-twins (\"pruitt\", \"pratt\")"},
        RegisterCase{"surnames_of_one_ending",
                     "Neil Sorensen | person | a writer | *\nGreta Pettersen | person | a sysop | *\n"
                     "June Ostrowski | person | a sysop | *\nPete Grabowski | person | a sysop | *\n",
                     "names.txt", 2, "are near-twins (\"pettersen\", \"sorensen\")"},
        RegisterCase{"surnames_of_one_ending_ski",
                     "June Ostrowski | person | a sysop | *\nPete Grabowski | person | a sysop | *\n",
                     "names.txt", 2, "are near-twins (\"grabowski\", \"ostrowski\")"},
        RegisterCase{"one_ends_with_the_others_start",
                     "Castle Grimwald | board | door games | *\nThorngrim | handle | a player | *\n",
                     "names.txt", 2, "are near-twins (\"thorngrim\", \"grimwald\")"},
        RegisterCase{"first_names_alike_at_the_start",
                     "Edna Kellogg | person | a genealogist | *\nEdith Lowe | person | a speaker | *\n",
                     "names.txt", 2, "are near-twins (\"edith\", \"edna\")"},
        RegisterCase{"a_short_first_name_inside_a_long_one",
                     "Ed Kowalczyk | person | a reviewer | *\nEddie Russo | person | a sysop | *\n",
                     "names.txt", 2, "are near-twins (\"eddie\", \"ed\")"},
        RegisterCase{"a_short_form", "Tess | person | a sysop | *\nTheresa Petrakis | person | a reader | *\n",
                     "names.txt", 2, "are near-twins (\"theresa\", \"tess\")"},
        RegisterCase{"both_names_begin_alike",
                     "Rudy Haines | person | bait shop | *\nRuss Haskins | person | a sysop | *\n",
                     "names.txt", 2, "begin alike in both names"},
        RegisterCase{"a_name_run_together",
                     "common North Shore\nNorth Shore | place | across the lake | *\n"
                     "Northshore Nexus | board | the brothers' board | *\n",
                     "names.txt", 3, "read as one (\"northshore\")"},
        RegisterCase{"boards_alike_only_at_the_start",
                     "Skywave Shack | board | hams | *\nSkylark | product | a modem | *\n"
                     "Hawk's Roost | board | a board | *\nRoots & Branches | board | genealogy | *\n",
                     "", 0, ""},
        RegisterCase{"a_shared_first_name",
                     "Dennis Aldridge | person | an author | *\nDennis Farrow | person | a sysop | *\n",
                     "names.txt", 2, "share the first name \"dennis\""},
        RegisterCase{"alike_but_not_twins",
                     "Whistlestop | board | on the river | *\nMrs. Whiskers | handle | a grandmother | *\n"
                     "Margaret Pell | person | botanist | *\nLorraine Vell | person | a sysop | *\n"
                     "common Mrs\nMrs. Parnell | person | a widow | *\nMrs. Abernathy | person | a librarian | *\n"
                     "R. Merrill | person | a sysop | *\nR. Garvey | person | a sysop | *\n",
                     "", 0, ""},
        RegisterCase{"one_family_may_look_alike",
                     "Bea Lindqvist | person | a writer | * | family Lindqvist\n"
                     "Lindqvist Lindgren | business | their shop | * | family Lindqvist\n",
                     "", 0, ""},
        RegisterCase{"a_town_named_for_a_castle",
                     "Castle Grimwald | board | door games | *\nCastleton | place | ninety miles south | *\n",
                     "names.txt", 2, "are near-twins (\"castleton\", \"castle\")"},
        RegisterCase{"unless_the_word_is_common",
                     "common Castle\nCastle Grimwald | board | door games | *\nCastleton | place | south | *\n",
                     "", 0, ""},
        RegisterCase{"unknown_piece", "Thorngrim | handle | a player | story novel\n", "names.txt", 1,
                     "no piece is called \"novel\""},
        RegisterCase{"unknown_kind", "Thorngrim | villain | a player | story\n", "names.txt", 1,
                     "unknown kind \"villain\""},
        RegisterCase{"too_few_fields", "Thorngrim | handle | story\n", "names.txt", 1,
                     "an entry is NAME | KIND | WHAT | PIECES"},
        RegisterCase{"bad_family", "Thorngrim | handle | a player | story | Pruitt\n", "names.txt", 1,
                     "the fifth field is \"family NAME\""}));

// The handle occurs in the story but not in the diary, so just one of its two listed pieces is
// idle. The parser never sees the pieces, so the warning comes from check_name_register;
// check_names isn't needed for it.
TEST(Register, WarnsOfAPieceListedForANameItNeverUses) {
  content::Diagnostics diags;
  auto reg = content::parse_name_register("names.txt", "Thorngrim | handle | a player | story diary\n", diags);
  content::check_name_register("names.txt", reg, kPieces, diags);
  // An exact count proves that the listing for story raises nothing. It has to be an ASSERT,
  // because the lines below index the first item.
  ASSERT_EQ(diags.items.size(), 1u) << listing(diags);
  EXPECT_EQ(diags.items[0].level, content::Level::warning);
  // Pins the whole printed form, file:line: level: message, which the table's cases do not cover.
  EXPECT_EQ(content::format(diags.items[0]),
            "names.txt:1: warning: \"Thorngrim\" is listed for diary, which never names it");
}

TEST(Register, MatchesWholeWordsOnly) {
  content::Diagnostics diags;
  auto reg = content::parse_name_register("names.txt", "Ronnie Pru | person | a cousin | story\n", diags);
  // These pieces do not include the story that the entry lists. check_name_register is not run
  // here, so the count below concerns only parsing and the search for uses.
  content::check_names(reg, pieces_of({{"articles/x.txt", "Pruitt and Prudence.\nPru's turn.\n"}}), diags);
  ASSERT_EQ(diags.count(content::Level::error), 1) << listing(diags);
  EXPECT_EQ(diags.items[0].line, 2);  // "Pru's", not "Pruitt" or "Prudence"
}

// Two rules in one text. Capitals in a heading still match a name registered in mixed case, and a
// name of several words must appear with its words together: "THE BLUE SILO" has both words of
// "The Silo", but with another between them, so it is no use of that board.
TEST(Register, FindsANameInAHeadingInCapitalsButNotInsideAnother) {
  content::Diagnostics diags;
  auto reg = content::parse_name_register(
      "names.txt", "The Cellar Door | board | Mole's | story\nThe Silo | board | files | story\n", diags);
  // The piece is called x, which neither entry lists, so a match for either board would be an
  // error. With exactly one expected, a false match on the silo would show up in the count.
  content::check_names(
      reg, pieces_of({{"articles/x.txt", "TURN LEFT AT THE BLUE SILO.\n\nTHE CELLAR DOOR -- (614) 555-0917\n"}}),
      diags);
  ASSERT_EQ(diags.count(content::Level::error), 1) << listing(diags);
  EXPECT_EQ(diags.items[0].line, 3);
  EXPECT_NE(diags.items[0].message.find("\"The Cellar Door\""), std::string::npos);
}

}  // namespace
