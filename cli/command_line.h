// The command line: one table of options, from which the parser, the --help text and the check
// for arguments that look like options and are none are all made.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "remote/session_setup.h"

namespace cli {

// What the command line asks for.
struct CommandLine {
  console::HostOptions host;
  int baud = 0;  // --baud: 0 unpaced
  bool resume = false;
  remote::Options remote;
  bool help = false;
  bool version = false;
  // --export FORMAT DIR and, after them, --scale N when given: empty unless --export.
  std::vector<std::string_view> export_args;
  std::optional<std::string_view> scale;  // --scale N, which goes with the export
  std::vector<std::string_view> args;  // every other argument, "/0" among them
};

// One option of the table.
struct Option {
  std::string_view name;    // "--baud"
  std::string_view values;  // what follows it, one word a value: "" (on/off), "BPS", "FORMAT DIR"
  std::string_view example;  // values that work, for messages and tests: "2400"
  std::string_view help;    // its --help entry, lines joined by '\n'
  // Takes the option's values (as many as `values` names) into `line`: "" or what is wrong.
  std::string (*take)(CommandLine& line, std::span<const std::string_view> values);
};

// Every option, in the order --help lists them.
std::span<const Option> options();

// The usage lines, which every mistake on the command line also gets.
extern const char* const kSynopsis;

// What --help prints: the usage lines, then every option and the keys.
std::string help_text();

// Reads `args` (the arguments after the program's name) into `line`. A value follows its option
// as the next argument or after '=' ("--baud 2400", "--baud=2400"). Returns "" or the message for
// standard error (status 2): what is wrong, and for an unknown option or an on/off option given
// a value the usage lines after it.
std::string parse(std::span<const std::string_view> args, CommandLine& line);

// The option of the table nearest to `arg` (its name before any '='): one that begins with it,
// else by edit distance; the first of the nearest on a tie.
std::string_view nearest_option(std::string_view arg);

}  // namespace cli
