// The picture markup: text, tags and line handling turned into CP437 bytes and ANSI sequences.
#include <gtest/gtest.h>

#include "fixture.h"
#include "issue/compiler/picture.h"

namespace {

// Feeds short picture sources to the compiler and checks the bytes, the source line kept for each
// byte, the spoken words and the reported errors. Two tables drive most of it: a row of good
// markup gives the bytes it must become, a row of bad markup the line and part of the message it
// must be reported with. The single tests between them cover what a table row can't show, such as
// the clear added in front.
struct Markup {
  const char* name;
  std::string source;
  std::string bytes;  // after the leading clear
};

// GoogleTest finds this by the argument's type, so it must stay in the type's namespace. Failures
// then show the row's name instead of a dump of the struct.
void PrintTo(const Markup& c, std::ostream* os) { *os << c.name; }

class PictureMarkup : public testing::TestWithParam<Markup> {};

TEST_P(PictureMarkup, CompilesToItsBytes) {
  content::Diagnostics diags;
  content::Picture pic = content::compile_picture("p.pic", "{cls}" + GetParam().source, diags);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
  EXPECT_EQ(pic.bytes, "\x1B[2J" + GetParam().bytes);
  // The two run in parallel, one line number for each byte.
  EXPECT_EQ(pic.line_of.size(), pic.bytes.size());
}

// Colours are given in PC order and come out in ANSI order: in {c 14/4}, 14 is 8 + 6, so bright
// (1) and yellow (33), and background 4 is red (41). The 0 in front clears what was set before,
// and a star adds blink (5). The lambda turns the row's name into the test's name, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tags, PictureMarkup,
    testing::Values(
        Markup{"plain_text_and_line_ends", "Hello\nthere\n", "Hello\nthere\n"},
        Markup{"last_line_without_line_end", "Hello\nthere", "Hello\nthere"},
        Markup{"backslash_joins_lines", "ab\\\ncd\n", "abcd\n"},
        Markup{"comment_lines_vanish", "ab\n%% a note\ncd\n", "ab\ncd\n"},
        Markup{"percent_inside_a_line_is_text", "50%% off\n", "50%% off\n"},
        Markup{"clear", "{cls}\n", "\x1B[2J\n"},
        Markup{"cursor_position", "{@12,40}x", "\x1B[12;40Hx"},
        Markup{"cursor_position_corner", "{@25,80}", "\x1B[25;80H"},
        Markup{"colours_dim", "{c 3/1}", "\x1B[0;36;44m"},
        Markup{"colours_bright", "{c 14/4}", "\x1B[0;1;33;41m"},
        Markup{"colours_dark_grey_on_black", "{c 8/0}", "\x1B[0;1;30;40m"},
        Markup{"colours_blinking", "{c 12/7*}", "\x1B[0;1;5;31;47m"},
        Markup{"raw_sgr", "{m 0;1;33;44}", "\x1B[0;1;33;44m"},
        Markup{"raw_sgr_empty", "{m}", "\x1B[m"},
        Markup{"moves", "{up 2}{down 3}{right 10}{left 1}", "\x1B[2A\x1B[3B\x1B[10C\x1B[1D"},
        Markup{"save_and_restore", "{s}{u}", "\x1B[s\x1B[u"},
        Markup{"repeat", "{rep 4 ═}", "\xCD\xCD\xCD\xCD"},
        Markup{"repeat_keeps_spaces_and_braces", "{rep 2 a {b}", "a {ba {b"},
        Markup{"double_brace_is_a_brace", "{{cls}", "{cls}"},
        Markup{"lone_close_brace", "a}b", "a}b"},
        Markup{"box_drawing_and_shades", "╔═╗║░▒▓█▄▀▌▐", "\xC9\xCD\xBB\xBA\xB0\xB1\xB2\xDB\xDC\xDF\xDD\xDE"},
        Markup{"accents_and_symbols", "é ñ £ ½ °", "\x82 \xA4 \x9C \xAB \xF8"},
        Markup{"diamond_and_sun_glyphs", "♦☼", "\x04\x0F"}),
    [](const testing::TestParamInfo<Markup>& p) { return std::string(p.param.name); });

TEST(PictureMarkup, AClearGoesInFrontOfAPictureWithoutOne) {
  content::Diagnostics diags;
  // The colour tag comes before {cls}, so the source doesn't begin with a clear: one is added and
  // its own is kept, giving two.
  EXPECT_EQ(content::compile_picture("p.pic", "{c 7/1}{cls}x", diags).bytes,
            "\x1B[2J\x1B[0;37;44m\x1B[2Jx");
  EXPECT_EQ(content::compile_picture("p.pic", "{cls}x", diags).bytes, "\x1B[2Jx");
}

TEST(PictureMarkup, EveryByteKnowsItsSourceLine) {
  content::Diagnostics diags;
  content::Picture pic = content::compile_picture("p.pic", "{cls}\\\n%% note\nab\n{@2,2}c", diags);
  // "\x1B[2J" from line 1, "ab\n" from line 3, "\x1B[2;2Hc" from line 4.
  std::vector<int> expected = {1, 1, 1, 1, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4};
  EXPECT_EQ(pic.line_of, expected);
}

TEST(PictureMarkup, SayLinesAreTheWordsInOrderAndDrawNothing) {
  content::Diagnostics diags;
  content::Picture pic = content::compile_picture(
      "p.pic", "%% note\n{say Café Mañana.}\n  {say  Open late. }\n{cls}ab\n{say Call us.}\n", diags);
  EXPECT_FALSE(diags.has_errors()) << fixture::listing(diags);
  EXPECT_EQ(pic.bytes, "\x1B[2Jab\n");  // not even a line end from the {say} lines
  // Spaces around the words are trimmed, and line feeds stand between the lines but not after the
  // last. The literal is split after \xA4 because the "a" that follows would be read as another
  // hex digit.
  EXPECT_EQ(pic.spoken, "Caf\x82 Ma\xA4" "ana.\nOpen late.\nCall us.");
  // A double brace is a literal brace, so this line is drawn as text and says nothing.
  EXPECT_EQ(content::compile_picture("p.pic", "{cls}{{say x}\n", diags).spoken, "");
}

struct BadMarkup {
  const char* name;
  std::string source;
  int line;
  std::string message;
};

void PrintTo(const BadMarkup& c, std::ostream* os) { *os << c.name; }

class BadPictureMarkup : public testing::TestWithParam<BadMarkup> {};

TEST_P(BadPictureMarkup, IsReportedWithItsLine) {
  content::Diagnostics diags;
  // The picture is dropped; only the diagnostics count here.
  content::compile_picture("p.pic", GetParam().source, diags);
  // The message is matched by substring and other errors may stand beside it, so a row needs only
  // the telling part.
  EXPECT_TRUE(fixture::has_error(diags, "p.pic", GetParam().line, GetParam().message))
      << fixture::listing(diags);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, BadPictureMarkup,
    testing::Values(
        BadMarkup{"unclosed_tag", "{cls}\nab {@3,4\n", 2, "column 4: '{' without its '}'"},
        BadMarkup{"position_off_screen", "{cls}\n{@26,1}", 2, "{@26,1} is off the 80x25 screen"},
        BadMarkup{"position_column_81", "{@1,81}", 1, "off the 80x25 screen"},
        BadMarkup{"position_without_column", "{@4}", 1, "needs a row and a column"},
        BadMarkup{"foreground_too_big", "{c 16/0}", 1, "foreground 0-15 and a background 0-7"},
        BadMarkup{"bright_background", "{c 1/9}", 1, "foreground 0-15 and a background 0-7"},
        BadMarkup{"sgr_with_letters", "{m 1;x}", 1, "digits and ';' only"},
        BadMarkup{"move_without_count", "{up}", 1, "count of 1 to 80"},
        BadMarkup{"repeat_without_text", "{rep 3}", 1, "count of 1 to 2000 and some text"},
        BadMarkup{"unknown_tag", "x\n\ny{blink}", 3, "column 2: unknown tag {blink}"},
        BadMarkup{"character_without_cp437_form", "{rep 2 €}", 1, "has no code page 437 form"},
        BadMarkup{"words_inside_a_drawn_line", "{cls}\nab{say Hi}\n", 2, "stands on a line of its own"},
        BadMarkup{"words_that_say_nothing", "{say  }\n{cls}", 1, "needs some text"},
        BadMarkup{"words_without_cp437_form", "{say 5 €}\n{cls}", 1, "has no code page 437 form"}),
    [](const testing::TestParamInfo<BadMarkup>& p) { return std::string(p.param.name); });

}  // namespace
