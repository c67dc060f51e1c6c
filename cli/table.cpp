// The table of options: names, values, --help entries and what each one sets.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "cli/command_line.h"

namespace cli {
namespace {

using Values = std::span<const std::string_view>;

// Both ends are accepted by take_baud. The lower one also keeps out 0, which in CommandLine means
// unpaced, so a given speed can't be mistaken for no speed.
constexpr int kMinBaud = 50, kMaxBaud = 1000000;
// 10080 minutes, the inclusive limit for both --idle and --max-minutes.
constexpr int kMaxMinutes = 7 * 24 * 60;      // a week
constexpr int kMaxStallSeconds = 24 * 60 * 60;  // a day
// Named arrays because take_time has its unit as a template argument, and a string literal can't
// be one.
constexpr char kMinutes[] = "minutes", kSeconds[] = "seconds";

// A number of type T from all of `text`, or nothing.
template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  // from_chars skips no leading blanks and takes no plus sign. Empty text, which is what a
  // forgotten value arrives as, gives an error, and so does a number too large for T.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be the end of the text, or a number with a tail would pass: "2400x" stops at the
  // x, and "2400.5" read as an int stops at the point. Both give nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Like every function the table names, this returns only the fragment after the option's name. The
// caller in parse.cpp puts "quillpost: --baud " before it and ", e.g. --baud 2400" after it, so
// the text has no capital, full stop or line end. v[0] is there even when the value was left out,
// because values_at fills the gap with an empty string.
std::string take_baud(CommandLine& line, Values v) {
  std::optional<int> bps = number<int>(v[0]);
  // The field is set only once the number is in range, so a refused value leaves the line as it
  // was: "49" is refused, "50" is stored.
  if (bps && *bps >= kMinBaud && *bps <= kMaxBaud) {
    line.baud = *bps;
    return {};
  }
  return "needs a speed in bits per second from " + std::to_string(kMinBaud) + " to " +
         std::to_string(kMaxBaud);
}

std::string take_colors(CommandLine& line, Values v) {
  static constexpr std::pair<std::string_view, console::ColorDepth> kNames[] = {
      {"16", console::ColorDepth::c16},
      {"256", console::ColorDepth::c256},
      {"24bit", console::ColorDepth::truecolor},
      {"none", console::ColorDepth::none},
  };
  // The match is exact, case included: "24bit" is found, while "24BIT" and an empty value fall
  // through to the message.
  for (const auto& [name, depth] : kNames)
    if (v[0] == name) {
      line.host.colors = depth;
      return {};
    }
  return "needs 16, 256, 24bit or none";
}

std::string take_terminal(CommandLine& line, Values v) {
  static constexpr std::pair<std::string_view, console::CallerOutput> kNames[] = {
      {"auto", console::CallerOutput::by_name},
      {"cp437", console::CallerOutput::cp437},
      {"utf8", console::CallerOutput::utf8},
  };
  for (const auto& [name, output] : kNames)
    if (v[0] == name) {
      line.remote.terminal = output;
      // Set for "auto" too, so that asking for auto can be told apart from not giving --terminal
      // at all.
      line.remote.terminal_given = true;
      return {};
    }
  return "needs cp437, utf8 or auto";
}

// An option that takes a path into `field` of the remote options.
template <std::string remote::Options::*field>
std::string take_path(CommandLine& line, Values v) {
  // Covers both a forgotten value and an empty one, as in "--log=". Whether the path exists or can
  // be opened is not looked at here.
  if (v[0].empty()) return "needs a path";
  // Copies the text, so the remote options don't depend on the argument views staying alive,
  // unlike export_args and scale, which hold views.
  line.remote.*field = std::string(v[0]);
  return {};
}

// An option that takes a length of time above 0 and at most `most` (of `unit`) into `field`.
template <double remote::Options::*field, int most, const char* unit>
std::string take_time(CommandLine& line, Values v) {
  std::optional<double> amount = number<double>(v[0]);
  // The isfinite test is needed for "nan", which from_chars reads as a number: both comparisons
  // with it are false, so it would pass the range test. For --idle, "0.5" and "10080" pass, while
  // "0" and "10080.5" don't.
  if (!amount || !std::isfinite(*amount) || *amount <= 0 || *amount > most)
    return std::string("needs a number of ") + unit + " above 0 and at most " + std::to_string(most);
  // Stored in the option's own unit, with no conversion: --idle 0.5 leaves 0.5 in idle_minutes.
  line.remote.*field = *amount;
  return {};
}

std::string take_export(CommandLine& line, Values v) {
  // Two views, FORMAT and DIR, since the table's entry names two words. Assigning replaces the
  // pair from an earlier --export, so the last one counts. A forgotten word is kept as an empty
  // view; neither is checked here.
  line.export_args.assign(v.begin(), v.end());
  return {};
}

// The export checks the scale against its format.
std::string take_scale(CommandLine& line, Values v) {
  // Kept apart from export_args until parse has read every argument, so --scale may stand before
  // or after --export. Appending it here would be undone by a later --export.
  line.scale = v[0];
  return {};
}

// Where an on/off option's field is: in the command line, its host options or its remote ones.
bool& at(CommandLine& line, bool CommandLine::*field) { return line.*field; }
// The overload is chosen by the class the member pointer belongs to, which lets take_flag serve
// fields of all three structures.
bool& at(CommandLine& line, bool console::HostOptions::*field) { return line.host.*field; }
bool& at(CommandLine& line, bool remote::Options::*field) { return line.remote.*field; }

// An on/off option: sets `field`.
std::string take_guest_saves(CommandLine& line, Values v) {
  // An empty value fails here as well, and the setting stays unchanged.
  if (v[0] != "keep" && v[0] != "remove") return "needs keep or remove";
  line.remote.keep_guest_saves = v[0] == "keep";
  return {};
}

// Each flag gets its own instance with the field fixed at compile time, because Option::take is a
// plain function pointer and can carry no data. The values are unnamed since an on/off option has
// none: "--telnet=yes" is refused before this is called.
template <auto field>
std::string take_flag(CommandLine& line, Values) {
  at(line, field) = true;
  return {};
}

std::string take_ascii(CommandLine& line, Values) {
  // Sets two fields, which take_flag can't do: --ascii is --plain with a further restriction, so
  // it has to switch on both.
  line.host.plain = line.host.ascii = true;
  return {};
}

// The number of words in the second field decides how many arguments an option uses up, so a blank
// there changes the parsing as well as the help. Names are looked up with everything from '=' cut
// off, so they can't contain one. The order matters beyond --help: nearest_option keeps the
// earlier entry on a tie. The example is printed after the name in error messages and should be a
// value the option accepts.
constexpr Option kOptions[] = {
    {"--cp437", "", "", "write the screens as CP437 ANSI bytes, as for an ANSI-BBS terminal or a\n"
                        "door, even when standard output is a terminal",
     take_flag<&console::HostOptions::force_cp437>},
    {"--plain", "", "",
     "plain lines of text for screen readers and braille displays: no cursor\n"
     "movement, no colour; every line a sentence; pictures as words of their own,\n"
     "menu entries as key and word (\"A: Announcements.\"), pages as \"Page 7 of\n"
     "30, TITLE.\" and their paragraphs, then the keys that do something there\n"
     "(F1 to F4 among them); same keys\n"
     "(by itself where TERM is dumb or unset, unless --colors or --cp437)",
     take_flag<&console::HostOptions::plain>},
    {"--ascii", "", "", "as --plain, in 7-bit ASCII (accents dropped, art left out)", take_ascii},
    {"--baud", "BPS", "2400",
     "draw the screens at the pace of a modem of BPS bits per second (2400,\n"
     "9600...), so the title animates as it was drawn; a key shows the rest\n"
     "(not with --plain or --ascii: lines are written whole)",
     take_baud},
    {"--resume", "", "",
     "start straight at the page (or menu) you were reading when you last left;\n"
     "the place is kept in $XDG_STATE_HOME/quillpost/position\n"
     "(~/.local/state/quillpost/position when XDG_STATE_HOME is unset)",
     take_flag<&CommandLine::resume>},
    {"--colors", "N", "256",
     "the terminal's colours: 16, 256 (the fixed part of its palette, which\n"
     "themes leave alone), 24bit, or none (bold, faint, reverse); given,\n"
     "it overrides the guess from NO_COLOR, COLORTERM and TERM",
     take_colors},
    {"--export", "FORMAT DIR", "html issue",
     "write the whole issue into DIR (made if missing, not its parents) and\n"
     "exit. FORMAT:\n"
     "text  the 25 articles, each the very file F2 saves (CP437, CR CR LF)\n"
     "utf8  the same texts in UTF-8 with LF line ends\n"
     "ans   every screen as ANSI art with a SAUCE record, and FILE_ID.DIZ\n"
     "png   every screen as a picture of the VGA text screen, 720x400, or\n"
     "      1440x800 with --scale 2; title and author in PNG text chunks\n"
     "html  a web edition that works offline; open DIR/index.html: keys,\n"
     "      search, a gallery of every screen, any width down to phones\n"
     "all   every format above, each in a folder of its own\n"
     "zip   the art pack as one ZIP FILE for a BBS file area, in place of DIR\n"
     "      (--export zip FILE, in a folder that is there): FILE_ID.DIZ first,\n"
     "      8.3 names (INDEX.TXT maps them), every .ans with its SAUCE",
     take_export},
    {"--scale", "N", "2", "with --export png or all: 2 draws the pictures at 1440x800", take_scale},
    {"--telnet", "", "",
     "standard input and output are a telnet connection (inetd, socat, systemd)",
     take_flag<&remote::Options::telnet>},
    {"--ssh", "", "",
     "the reader is an SSH login (the manual's Match block): a remote caller's\n"
     "limits apply (--idle, --max-minutes, --stall and their defaults), no\n"
     "reading position is kept, and saves only with --save-dir",
     take_flag<&remote::Options::ssh>},
    {"--door", "FILE", "DOOR32.SYS",
     "run as a BBS door from the drop file FILE (DOOR32.SYS, DOOR.SYS or\n"
     "DORINFO1.DEF): the caller's name, time left and terminal; a DOOR32.SYS\n"
     "telnet handle is the connection",
     take_path<&remote::Options::door_file>},
    {"--save-dir", "DIR", "saves",
     "let remote callers save articles, each in a folder of their own\n"
     "under DIR (without it a remote session offers no saves); for a local\n"
     "reader (an SSH login), saves go only there, under DIR/guest/ID",
     take_path<&remote::Options::save_dir>},
    {"--guest-saves", "WHAT", "keep",
     "what becomes of an anonymous caller's saves (telnet, SSH: each session\n"
     "saves in a folder of its own, DIR/guest/ID) when the session ends:\n"
     "remove (the default) or keep",
     take_guest_saves},
    {"--zmodem", "", "", "send each save to the remote caller by ZMODEM (needs sz from lrzsz)",
     take_flag<&remote::Options::zmodem>},
    {"--idle", "MINUTES", "0.5",
     "a caller idle this long is asked whether they are still there, and\n"
     "after as long again the session ends (default 5 for remote callers)",
     take_time<&remote::Options::idle_minutes, kMaxMinutes, kMinutes>},
    {"--stall", "SECONDS", "30",
     "a write to a remote caller that makes no progress this long ends the\n"
     "session (default 60)",
     take_time<&remote::Options::stall_seconds, kMaxStallSeconds, kSeconds>},
    {"--terminal", "KIND", "utf8",
     "a remote caller's terminal: cp437 (the CP437 stream), utf8 (UTF-8 as\n"
     "for an xterm), or auto (the default: by the terminal type their telnet\n"
     "client names)",
     take_terminal},
    {"--log", "WHERE", "stderr",
     "the caller log: a line for each call, save and end, to syslog (the\n"
     "default for remote callers), stderr, or a file appended to",
     take_path<&remote::Options::log>},
    {"--max-minutes", "MINUTES", "120",
     "a session ends after this long, keys or not (default 120 for telnet;\n"
     "a door has the time its board gives)",
     take_time<&remote::Options::max_minutes, kMaxMinutes, kMinutes>},
    {"--help", "", "", "show this help and exit", take_flag<&CommandLine::help>},
    {"--version", "", "", "show the version and exit", take_flag<&CommandLine::version>},
};

}  // namespace

// The table has static storage, so the span and the names taken from it stay valid for the whole
// run.
std::span<const Option> options() { return kOptions; }

// Written by hand, not made from the table, so a new option that belongs in the usage lines must
// be added here too. The final line end is needed: help_text puts its next text straight after it,
// and error messages end with it. The extern declaration in the header gives this const pointer
// external linkage.
const char* const kSynopsis =
    "Usage: quillpost [--cp437 | --plain | --ascii] [--baud BPS] [--colors N] [--resume] [/0]\n"
    "       quillpost --telnet | --door FILE [--save-dir DIR [--zmodem]] [--idle MINUTES]\n"
    "                 [--stall SECONDS] [--max-minutes MINUTES] [--terminal KIND]\n"
    "                 [--log WHERE] [other options]\n"
    "       quillpost --export FORMAT DIR [--scale 2] | --export zip FILE\n";

}  // namespace cli
