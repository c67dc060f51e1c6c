// The command line, read from the table of options: both forms of a value, on/off options given
// a value, and arguments that look like options and are none.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

// Everything an option can set, as one line to compare.
std::string summary(const cli::CommandLine& l) {
  std::ostringstream out;
  out << l.host.force_cp437 << l.host.plain << l.host.ascii << static_cast<int>(l.host.colors)
      << " baud " << l.baud << " resume " << l.resume << " help " << l.help << l.version
      << " telnet " << l.remote.telnet << " ssh " << l.remote.ssh << " door " << l.remote.door_file << " idle "
      << l.remote.idle_minutes << " stall " << l.remote.stall_seconds << " max "
      << l.remote.max_minutes << " saves " << l.remote.save_dir << l.remote.zmodem << " keep " << l.remote.keep_guest_saves << " log "
      << l.remote.log << " terminal " << static_cast<int>(l.remote.terminal)
      << l.remote.terminal_given << " export";
  for (std::string_view a : l.export_args) out << " " << a;
  out << " args";
  for (std::string_view a : l.args) out << " " << a;
  return out.str();
}

// Parses `args`; the message for standard error, or "" with `line` filled.
std::string parse(const std::vector<std::string>& args, cli::CommandLine& line) {
  static std::vector<std::string> kept;  // the views in `line` point into these
  kept = args;
  std::vector<std::string_view> words(kept.begin(), kept.end());
  return cli::parse(words, line);
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// What an option needs beside it to be taken at all.
std::vector<std::string> context_of(std::string_view name) {
  if (name == "--scale") return {"--export", "png", "pictures"};
  return {};
}

TEST(Options, EveryValueMeansTheSameAfterABlankAndAfterAnEqualsSign) {
  const std::string nothing = summary(cli::CommandLine{});
  for (const cli::Option& o : cli::options()) {
    if (o.values.empty()) continue;
    SCOPED_TRACE(std::string(o.name));
    std::vector<std::string> example = words_of(o.example);
    ASSERT_EQ(example.size(), words_of(o.values).size());
    std::vector<std::string> apart = context_of(o.name), joined = apart;
    apart.push_back(std::string(o.name));
    apart.insert(apart.end(), example.begin(), example.end());
    joined.push_back(std::string(o.name) + "=" + example[0]);
    joined.insert(joined.end(), example.begin() + 1, example.end());
    cli::CommandLine a, j;
    ASSERT_EQ(parse(apart, a), "");
    const std::string taken = summary(a);
    ASSERT_EQ(parse(joined, j), "");
    EXPECT_EQ(summary(j), taken);
    EXPECT_NE(taken, nothing);
    // Without its value, or with an empty one, the option says what it needs.
    cli::CommandLine missing, empty;
    std::vector<std::string> alone = context_of(o.name);
    alone.push_back(std::string(o.name));
    if (o.name != "--export" && o.name != "--scale") {  // the export says so itself
      EXPECT_NE(parse(alone, missing), "");
      alone.back() += "=";
      EXPECT_NE(parse(alone, empty), "");
    }
  }
}

TEST(Options, AnOptionWhoseValueIsForgottenNeverTakesTheNextOptionForIt) {
  // "--log --telnet" under a telnet server: the log's value forgotten must not make a local
  // session with a log file named "--telnet"; nor "--export html --plain" a folder "--plain".
  for (const cli::Option& o : cli::options()) {
    const std::vector<std::string> example = words_of(o.example);
    for (size_t given = 0; given < example.size(); ++given) {
      std::vector<std::string> args = context_of(o.name);
      args.push_back(std::string(o.name));
      args.insert(args.end(), example.begin(), example.begin() + static_cast<long>(given));
      args.push_back("--plain");
      SCOPED_TRACE(testing::PrintToString(args));
      cli::CommandLine line;
      const std::string wrong = parse(args, line);
      EXPECT_EQ(summary(line).find("--plain"), std::string::npos);
      if (o.name != "--export" && o.name != "--scale") {
        EXPECT_NE(wrong, "");  // says what it needs
      }
    }
  }
  // After '=' a value may begin so.
  cli::CommandLine odd;
  ASSERT_EQ(parse({"--save-dir=--odd", "--telnet"}, odd), "");
  EXPECT_EQ(odd.remote.save_dir, "--odd");
  EXPECT_TRUE(odd.remote.telnet);
}

TEST(Options, AnOnOffOptionGivenAValueIsAnErrorWithTheUsage) {
  const std::string nothing = summary(cli::CommandLine{});
  for (const cli::Option& o : cli::options()) {
    if (!o.values.empty()) continue;
    SCOPED_TRACE(std::string(o.name));
    cli::CommandLine on;
    ASSERT_EQ(parse({std::string(o.name)}, on), "");
    EXPECT_NE(summary(on), nothing);
    for (const char* value : {"=yes", "=1", "=", "=x y"}) {
      const std::string arg = std::string(o.name) + value;
      cli::CommandLine line;
      EXPECT_EQ(parse({arg, "/0"}, line),
                "quillpost: " + std::string(o.name) + " takes no value: " + arg + "\n" +
                    cli::kSynopsis);
    }
  }
}

TEST(Options, EveryOptionHasItsEntryInTheHelp) {
  const std::string help = cli::help_text();
  for (const cli::Option& o : cli::options()) {
    std::string head = "\n  " + std::string(o.name) + (o.values.empty() ? " " : " " + std::string(o.values));
    EXPECT_NE(help.find(head), std::string::npos) << o.name;
  }
  EXPECT_NE(help.find("\n  /0         as the first argument"), std::string::npos);
}

TEST(Options, TheExportTakesItsFolderAndScaleAndLeavesOtherWords) {
  cli::CommandLine line;
  ASSERT_EQ(parse({"--export=png", "pictures", "--scale=2", "more"}, line), "");
  EXPECT_EQ(line.export_args, (std::vector<std::string_view>{"png", "pictures", "--scale", "2"}));
  EXPECT_EQ(line.args, (std::vector<std::string_view>{"more"}));
  cli::CommandLine alone;
  EXPECT_EQ(parse({"--scale", "2"}, alone), "quillpost: --scale goes with --export png or all\n");
}

struct Case {
  const char* arg;
  const char* nearest;  // "" for an argument the magazine takes or ignores
};

class UnknownOption : public testing::TestWithParam<Case> {};

TEST_P(UnknownOption, IsNamedWithTheNearestOptionAndTheUsage) {
  cli::CommandLine line;
  const std::string expected =
      *GetParam().nearest ? "quillpost: unknown option " + std::string(GetParam().arg) +
                                "; did you mean " + GetParam().nearest + "?\n" + cli::kSynopsis
                          : "";
  EXPECT_EQ(parse({GetParam().arg}, line), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UnknownOption,
    testing::Values(Case{"--plian", "--plain"}, Case{"--colours=16", "--colors"},
                    Case{"--savedir", "--save-dir"}, Case{"--CP437", "--cp437"},
                    Case{"--h", "--help"}, Case{"--vers", "--version"},
                    Case{"--telnett=yes", "--telnet"}, Case{"/0", ""}, Case{"--", ""},
                    Case{"-plain", ""}, Case{"hello", ""}, Case{"", ""}),
    [](const auto& p) {
      std::string name;
      for (char c : std::string(p.param.arg)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return "n" + std::to_string(p.index) + "_" + name;
    });

}  // namespace
