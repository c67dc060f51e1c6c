// The parser and the --help text, both made from the table of options.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace cli {
namespace {

// What --help says before the options, and after them.
constexpr std::string_view kHelpStart =
    "Read Quillpost Magazine, Vol.3 No.12, or write the whole issue into DIR.\n"
    "\n"
    "  /0         as the first argument other than the options: start at Page One,\n"
    "             no opening screens, only the last closing screen, and the function\n"
    "             and cursor keys (F1, F2, F3, F4, PgUp, PgDn, Home, End) switched off\n";
constexpr std::string_view kHelpEnd =
    "An option's value follows it as the next argument or after = (--baud 2400 or\n"
    "--baud=2400); an argument that starts with -- is the next option, never a value,\n"
    "so a value that starts so goes after =. Other arguments are ignored; one that\n"
    "starts with -- and is not an option, or an option without a value given one\n"
    "(--telnet=yes), is an error (status 2).\n"
    "The screen needs at least 80x24; on a terminal of 24 rows a blank row is left out.\n"
    "\n"
    "Keys: the highlighted letter of a menu entry opens it; R or ESC goes back from a\n"
    "section menu; in an article D/PgDn, U/PgUp, B/Home, L/End page, ESC leaves; F1 shows\n"
    "help, F2 saves the article as a text file.\n"
    "F3 searches the whole issue; F4 on Page One goes back to the kept page.\n"
    "Q quits with the closing screens, I (or Ctrl-C) quits at once.\n";

// The column an entry's text starts in, after "  --name VALUES".
constexpr size_t kTextColumn = 13;

// Levenshtein distance: insertions, deletions and substitutions of one byte each.
size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string_view name_of(std::string_view arg) { return arg.substr(0, arg.find('=')); }

const Option* find(std::string_view name) {
  for (const Option& o : options())
    if (o.name == name) return &o;
  return nullptr;
}

// How many values option `o` takes: the words of its `values`.
size_t value_count(const Option& o) {
  if (o.values.empty()) return 0;
  return 1 + static_cast<size_t>(std::count(o.values.begin(), o.values.end(), ' '));
}

// The --help entry of `o`: its name and values, then its text from column 13 (on a line of its
// own when the name is too long to leave a blank before it).
std::string entry(const Option& o) {
  std::string out = "  " + std::string(o.name);
  if (!o.values.empty()) out += " " + std::string(o.values);
  out += out.size() < kTextColumn ? std::string(kTextColumn - out.size(), ' ')
                                  : "\n" + std::string(kTextColumn, ' ');
  for (char c : o.help) {
    out += c;
    if (c == '\n') out += std::string(kTextColumn, ' ');
  }
  return out + "\n";
}

// The options' values, taken from `args` at `i` (the option) on: after '=' in the option itself
// or the arguments after it; missing ones are empty, for the option to say what it needs. An
// argument that begins with "--" is the next option, never a value: "--log --telnet" with the
// log's value forgotten must not start a local session with a log file called "--telnet" (a
// value that begins so goes after '=': --save-dir=--odd). Moves `i` to the last argument used.
std::vector<std::string_view> values_at(std::span<const std::string_view> args, size_t& i,
                                        size_t count) {
  std::vector<std::string_view> out;
  std::string_view arg = args[i];
  if (size_t eq = arg.find('='); eq != std::string_view::npos) out.push_back(arg.substr(eq + 1));
  while (out.size() < count)
    out.push_back(i + 1 < args.size() && !args[i + 1].starts_with("--") ? args[++i] : "");
  return out;
}

// Takes option `o`, given as args[i], into `line`: "" or the message for standard error.
std::string take(const Option& o, std::span<const std::string_view> args, size_t& i,
                 CommandLine& line) {
  const std::string_view arg = args[i];
  if (value_count(o) == 0 && arg != o.name)
    return "quillpost: " + std::string(o.name) + " takes no value: " + std::string(arg) + "\n" +
           kSynopsis;
  std::vector<std::string_view> values = values_at(args, i, value_count(o));
  std::string wrong = o.take(line, values);
  if (wrong.empty()) return {};
  return "quillpost: " + std::string(o.name) + " " + wrong + ", e.g. " + std::string(o.name) +
         " " + std::string(o.example) + "\n";
}

}  // namespace

std::string help_text() {
  std::string out = std::string(kSynopsis) + std::string(kHelpStart);
  for (const Option& o : options()) out += entry(o);
  out += kHelpEnd;
#ifdef QUILLPOST_EXPORTS_NOT_BUILT
  // A build without libansilove or libzip (the Windows build) says which formats it writes.
  out += "This build has no " QUILLPOST_EXPORTS_NOT_BUILT
         " export: it was built without the library each needs.\n";
#endif
  return out;
}

std::string_view nearest_option(std::string_view arg) {
  std::string_view best;
  size_t best_distance = 0;
  for (const Option& o : options()) {
    // An option the argument begins comes before every other ("--vers" is --version).
    size_t d = edit_distance(name_of(arg), o.name) + (o.name.starts_with(name_of(arg)) ? 0 : 1000);
    if (best.empty() || d < best_distance) {
      best = o.name;
      best_distance = d;
    }
  }
  return best;
}

std::string parse(std::span<const std::string_view> args, CommandLine& line) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // "/0", words and "--" alone are the magazine's to ignore or take, as they always were.
    if (!arg.starts_with("--") || arg == "--") {
      line.args.push_back(arg);
      continue;
    }
    const Option* o = find(name_of(arg));
    if (!o)
      return "quillpost: unknown option " + std::string(arg) + "; did you mean " +
             std::string(nearest_option(arg)) + "?\n" + kSynopsis;
    if (std::string wrong = take(*o, args, i, line); !wrong.empty()) return wrong;
  }
  if (line.scale) {
    if (line.export_args.empty()) return "quillpost: --scale goes with --export png or all\n";
    line.export_args.insert(line.export_args.end(), {"--scale", *line.scale});
  }
  return {};
}

}  // namespace cli
