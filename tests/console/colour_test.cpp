// The host terminal's colours: which palette the environment and --colors give, the CGA colours
// in the 256-colour palette, and the SGR each palette sends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/render.h"
#include "console/terminal.h"

namespace {

using console::ColorDepth;
using console::render::Palette;
namespace render = console::render;

// One row of the table: the arguments of host_palette in their order, then the palette it must
// give. A null stands for a variable that is not set, which the rows keep apart from one set to an
// empty string.
struct ChoiceCase {
  const char* name;
  ColorDepth asked;
  const char* term;       // null: not set
  const char* colorterm;  // null: not set
  const char* no_color;   // null: not set
  Palette palette;
};

// Together the rows fix an order of precedence. A depth asked for wins; under `guess` a non-empty
// NO_COLOR gives mono, even "0"; then COLORTERM counts if it is exactly "truecolor" or "24bit";
// then a TERM such as "xterm-256color" gives fixed256; what remains is ansi16. A new row needs a
// name of its own made of letters, digits and underscores, because the name goes unchanged into
// the test's name.
const std::vector<ChoiceCase> kChoices = {
    {"plain_xterm", ColorDepth::guess, "xterm", nullptr, nullptr, Palette::ansi16},
    {"nothing_set", ColorDepth::guess, nullptr, nullptr, nullptr, Palette::ansi16},
    {"linux_console", ColorDepth::guess, "linux", nullptr, nullptr, Palette::ansi16},
    {"xterm_256", ColorDepth::guess, "xterm-256color", nullptr, nullptr, Palette::fixed256},
    {"tmux_256", ColorDepth::guess, "tmux-256color", nullptr, nullptr, Palette::fixed256},
    {"screen_256", ColorDepth::guess, "screen-256color", "", nullptr, Palette::fixed256},
    {"256_other_colorterm", ColorDepth::guess, "xterm-256color", "yes", nullptr, Palette::fixed256},
    {"truecolor", ColorDepth::guess, "xterm-256color", "truecolor", nullptr, Palette::rgb},
    {"24bit", ColorDepth::guess, "xterm", "24bit", nullptr, Palette::rgb},
    {"truecolor_without_term", ColorDepth::guess, nullptr, "truecolor", nullptr, Palette::rgb},
    {"truecolor_is_case_sensitive", ColorDepth::guess, "xterm", "TrueColor", nullptr,
     Palette::ansi16},
    {"no_color", ColorDepth::guess, "xterm-256color", "truecolor", "1", Palette::mono},
    {"no_color_any_value", ColorDepth::guess, "xterm", nullptr, "0", Palette::mono},
    {"no_color_empty_is_not_set", ColorDepth::guess, "xterm-256color", nullptr, "",
     Palette::fixed256},
    // What is asked for outranks every guess, NO_COLOR included.
    {"asked_16_over_truecolor", ColorDepth::c16, "xterm-256color", "truecolor", nullptr,
     Palette::ansi16},
    {"asked_16_over_no_color", ColorDepth::c16, "xterm", nullptr, "1", Palette::ansi16},
    {"asked_256_on_plain_xterm", ColorDepth::c256, "xterm", nullptr, nullptr, Palette::fixed256},
    {"asked_24bit_over_no_color", ColorDepth::truecolor, "xterm", nullptr, "1", Palette::rgb},
    {"asked_none", ColorDepth::none, "xterm-256color", "truecolor", nullptr, Palette::mono},
};

class PaletteChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The variables' values are passed as arguments, so the result does not depend on the terminal the
// tests run in.
TEST_P(PaletteChoice, FromTheEnvironmentAndTheOption) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(console::host_palette(c.asked, c.term, c.colorterm, c.no_color), c.palette);
}

INSTANTIATE_TEST_SUITE_P(Table, PaletteChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& p) { return std::string(p.param.name); });

// The fixed part of the palette: the cube's levels and the grey ramp as terminals define them.
TEST(Palette256, FixedColours) {
  // An index in the cube is 16 + 36 * red + 6 * green + blue, each a step from 0 to 5 with the
  // levels 0, 95, 135, 175, 215 and 255. So 130 is 16 + 36 * 3 + 6 * 1, which gives AF5F00. From
  // 232 on, each grey is 10 lighter than the last, starting at 8: 240 is 8 + 10 * 8 = 88, or 0x58.
  const std::pair<int, uint32_t> cases[] = {
      {16, 0x000000}, {21, 0x0000FF},  {46, 0x00FF00},  {196, 0xFF0000}, {231, 0xFFFFFF},
      {59, 0x5F5F5F}, {130, 0xAF5F00}, {145, 0xAFAFAF}, {232, 0x080808}, {240, 0x585858},
      {248, 0xA8A8A8}, {255, 0xEEEEEE},
  };
  for (auto [index, rgb] : cases) EXPECT_EQ(render::xterm256_rgb(index), rgb) << index;
}

// Squared distance between two 0xRRGGBB colours. The root is left out because it would not change
// which colour is nearer; the largest sum, 3 * 255 * 255 = 195075, fits an int.
int distance2(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    // Both channels become int before the subtraction, since an unsigned difference below zero
    // would wrap to a huge number.
    int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

// Each CGA colour goes to the nearest fixed colour: the greys to the grey ramp, brown to the
// cube's dark orange, the bright colours to the cube's 95/255 corners.
TEST(Palette256, CgaColoursAreTheNearest) {
  // The order is that of DOS attributes, where 1 is blue and 4 is red, not the ANSI order. Entry 4
  // is therefore 124 = 16 + 36 * 3, the cube's AF0000.
  const uint8_t expected[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                240, 63, 83, 87, 203, 207, 227, 231};
  for (int dos = 0; dos < 16; ++dos) {
    EXPECT_EQ(render::kCga256[dos], expected[dos]) << "DOS colour " << dos;
    // The table above pins the index itself, and this distance proves the choice: no other fixed
    // colour may be nearer, though one may be equally near.
    const int chosen = distance2(render::xterm256_rgb(render::kCga256[dos]), render::kCgaPalette[dos]);
    // The search starts at 16 because terminals let their users redefine the first sixteen
    // colours, so those have no dependable RGB value.
    for (int i = 16; i < 256; ++i)
      EXPECT_LE(chosen, distance2(render::xterm256_rgb(i), render::kCgaPalette[dos]))
          << "DOS colour " << dos << ", index " << i;
  }
}

// One change of attribute and the SGR parameters it must send, without the ESC [ before them and
// the m after them. `from` is an int so that it can hold -1, the unknown attribute, beside 0 to
// 255; empty `params` mean that nothing needs sending.
struct SgrCase {
  const char* name;
  Palette palette;
  int from;
  uint8_t to;
  std::string params;
};

// In an attribute the low four bits are the foreground, the next three the background and the top
// bit blink. From an unknown attribute the parameters begin with a reset and state everything;
// from a known one they hold just the difference. So 0x9E in mono gives "0;1;7;5": bright is bold,
// a background other than black is reverse, and the top bit is blink. SGR 22 ends bold and faint
// alike, which is why going from 0x08 to 0x0F takes "22;1".
const std::vector<SgrCase> kSgr = {
    {"c256_grey_from_unknown", Palette::fixed256, -1, 0x07, "0;38;5;248;48;5;16"},
    {"c256_yellow_on_blue", Palette::fixed256, 0x07, 0x1E, "38;5;227;48;5;19"},
    {"c256_brown", Palette::fixed256, 0x07, 0x06, "38;5;130"},
    {"c256_blink", Palette::fixed256, 0x07, 0x87, "5"},
    {"mono_grey_from_unknown", Palette::mono, -1, 0x07, "0"},
    {"mono_bright_is_bold", Palette::mono, -1, 0x0F, "0;1"},
    {"mono_background_is_reverse", Palette::mono, -1, 0x30, "0;7"},
    {"mono_all_three", Palette::mono, -1, 0x9E, "0;1;7;5"},
    {"mono_bold_off", Palette::mono, 0x0F, 0x07, "22"},
    // Dark grey (greyed-out entries) is faint, never bold.
    {"mono_dark_grey_is_faint", Palette::mono, -1, 0x08, "0;2"},
    {"mono_dark_grey_to_white_is_bold", Palette::mono, 0x08, 0x0F, "22;1"},
    {"mono_white_to_dark_grey_is_faint", Palette::mono, 0x0F, 0x08, "22;2"},
    {"mono_faint_off", Palette::mono, 0x08, 0x07, "22"},
    {"mono_faint_on", Palette::mono, 0x07, 0x78, "2;7"},
    {"mono_reverse_off", Palette::mono, 0x1F, 0x0F, "27"},
    {"mono_colour_change_shows_nothing", Palette::mono, 0x07, 0x02, ""},
    {"mono_bright_colour_change_shows_nothing", Palette::mono, 0x0E, 0x0B, ""},
    {"mono_background_change_shows_nothing", Palette::mono, 0x17, 0x47, ""},
};

class PaletteSgr : public ::testing::TestWithParam<SgrCase> {};

TEST_P(PaletteSgr, Params) {
  const SgrCase& c = GetParam();
  EXPECT_EQ(render::sgr_params(render::host_profile(c.palette), c.from, c.to), c.params);
}

INSTANTIATE_TEST_SUITE_P(Mapping, PaletteSgr, ::testing::ValuesIn(kSgr),
                         [](const auto& p) { return std::string(p.param.name); });

// Without colour no colour sequence is ever sent, whatever the attributes.
TEST(PaletteSgr, MonoNeverSendsAColour) {
  const render::Profile p = render::host_profile(Palette::mono);
  // Tries every pair: 257 starting attributes, the unknown one included, by 256 targets.
  for (int from = -1; from < 256; ++from) {
    for (int to = 0; to < 256; ++to) {
      std::string params = render::sgr_params(p, from, static_cast<uint8_t>(to));
      size_t start = 0;
      // Splits the parameters at the semicolons. With "22;1" start goes 0, 3, 5, and 5 is past the
      // size of 4, which ends the loop. The <= lets an empty string through for one turn with an
      // empty part.
      while (start <= params.size()) {
        size_t end = params.find(';', start);
        if (end == std::string::npos) end = params.size();
        const std::string n = params.substr(start, end - start);
        if (!n.empty()) {
          // The parameters allowed are reset, bold, faint, the end of both, and reverse and blink
          // on and off. ASSERT leaves the test at the first bad pair instead of reporting
          // thousands.
          ASSERT_TRUE(n == "0" || n == "1" || n == "2" || n == "22" || n == "7" || n == "27" ||
                      n == "5" || n == "25")
              << from << " to " << to << ": " << params;
        }
        start = end + 1;
      }
    }
  }
}

}  // namespace

namespace {

// Erases fill with the pen's background everywhere but in GNU screen without its "bce" option.
TEST(BackgroundErase, FromTerm) {
  struct Case {
    const char* term;
    const char* tmux;
    bool erases;
  };
  // A TERM that begins with "screen" does not settle it, because tmux may use that name too. With
  // TMUX set the answer is true; without it, the name needs the "-bce" ending.
  const Case cases[] = {
      {"xterm-256color", nullptr, true},  {"xterm", nullptr, true},
      {"linux", nullptr, true},           {"tmux-256color", "/tmp/tmux-1/default,1,0", true},
      {"screen", nullptr, false},         {"screen-256color", nullptr, false},
      {"screen.xterm-256color", nullptr, false},
      {"screen-256color", "/tmp/tmux-1/default,1,0", true},  // tmux calling itself screen
      {"screen-256color-bce", nullptr, true}, {"screen-bce", nullptr, true},
      {nullptr, nullptr, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(console::erases_in_background(c.term, c.tmux), c.erases)
        << (c.term ? c.term : "(unset)") << " TMUX " << (c.tmux ? c.tmux : "(unset)");
}

}  // namespace
