// The command line's check for arguments that look like options and are none.
#include <gtest/gtest.h>

#include <string>

#include "shell/options.h"

namespace {

// The sample holds cases that a simple search for dashes would get wrong: --plain and --colors
// also occur inside descriptions, one entry wraps onto a second line, and /0 is an entry without
// dashes.
constexpr const char* kHelp =
    "Read the magazine.\n"
    "\n"
    "  /0         start at Page One\n"
    "  --cp437    write CP437\n"
    "  --plain    plain lines\n"
    "  --ascii    as --plain, in ASCII\n"
    "  --baud BPS pace the screens\n"
    "  --colors N the terminal's colours\n"
    "  --export FORMAT DIR\n"
    "             write the issue; --colors is not listed twice\n"
    "  --save-dir DIR saves here\n"
    "  --help     show this help\n";

// The options are expected in the order of the help, each once, with their placeholders such as
// BPS and DIR left off.
TEST(Options, TheListedOptionsAreTheEntriesOfTheHelp) {
  EXPECT_EQ(shell::listed_options(kHelp),
            (std::vector<std::string>{"--cp437", "--plain", "--ascii", "--baud", "--colors",
                                      "--export", "--save-dir", "--help"}));
}

struct Case {
  const char* arg;
  const char* line;  // "" for an argument the magazine takes or ignores
};

class UnknownOption : public testing::TestWithParam<Case> {};

TEST_P(UnknownOption, IsNamedWithTheNearestOption) {
  EXPECT_EQ(shell::unknown_option_line(GetParam().arg, shell::listed_options(kHelp)),
            GetParam().line);
}

// The message repeats the argument whole, value included, while the suggestion is a bare name.
// Even a word unlike any option gets one: the row of z's yields --cp437, the first listed. A
// single dash, a bare "--" and plain words give no message.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UnknownOption,
    testing::Values(
        Case{"--plian", "quillpost: unknown option --plian; did you mean --plain?"},
        Case{"--colours=16", "quillpost: unknown option --colours=16; did you mean --colors?"},
        Case{"--savedir", "quillpost: unknown option --savedir; did you mean --save-dir?"},
        Case{"--CP437", "quillpost: unknown option --CP437; did you mean --cp437?"},
        Case{"--h", "quillpost: unknown option --h; did you mean --help?"},
        Case{"--zzzzzzzzzzzz", "quillpost: unknown option --zzzzzzzzzzzz; did you mean --cp437?"},
        Case{"--plain", ""}, Case{"--baud=2400", ""}, Case{"--colors", ""}, Case{"/0", ""},
        Case{"--", ""}, Case{"-plain", ""}, Case{"hello", ""}, Case{"", ""}),
    [](const auto& p) {
      std::string name;
      // Test names may hold only letters, digits and underscores, and isalnum needs a non-negative
      // value, hence the cast.
      for (char c : std::string(p.param.arg)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      // The index keeps names distinct and non-empty: "--plain" becomes n6___plain and the empty
      // argument n13_.
      return "n" + std::to_string(p.index) + "_" + name;
    });

}  // namespace
