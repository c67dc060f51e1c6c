// quillpost: one issue of Quillpost Magazine for the terminal.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/terminal.h"
#include "edition/export.h"
#include "platform/terminal.h"
#include "reader/position.h"
#include "remote/session_setup.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {

// The usage lines, which an unknown option also gets.
constexpr const char* kSynopsis =
    "Usage: quillpost [--cp437 | --plain | --ascii] [--baud BPS] [--colors N] [--resume] [/0]\n"
    "       quillpost --telnet | --door FILE [--save-dir DIR [--zmodem]] [--idle MINUTES]\n"
    "                 [--stall SECONDS] [--max-minutes MINUTES] [--terminal KIND]\n"
    "                 [--log WHERE] [other options]\n"
    "       quillpost --export FORMAT DIR [--scale 2] | --export zip FILE\n";
constexpr const char* kUsage =
    "Read Quillpost Magazine, Vol.3 No.12, or write the whole issue into DIR.\n"
    "\n"
    "  /0         as the first argument other than the options: start at Page One,\n"
    "             no opening screens, only the last closing screen, and the function\n"
    "             and cursor keys (F1, F2, F3, F4, PgUp, PgDn, Home, End) switched off\n"
    "  --cp437    write the screens as CP437 ANSI bytes, as for an ANSI-BBS terminal or a\n"
    "             door, even when standard output is a terminal\n"
    "  --plain    plain lines of text for screen readers and braille displays: no cursor\n"
    "             movement, no colour; pictures as words of their own, menu entries as\n"
    "             key and word (\"A  Announcements\"), pages as \"Page 7 of 30, TITLE\" and\n"
    "             their lines, then the keys that do something there; same keys\n"
    "             (by itself where TERM is dumb or unset, unless --colors or --cp437)\n"
    "  --ascii    as --plain, in 7-bit ASCII (accents dropped, art left out)\n"
    "  --baud BPS draw the screens at the pace of a modem of BPS bits per second (2400,\n"
    "             9600...), so the title animates as it was drawn; a key shows the rest\n"
    "             (not with --plain or --ascii: lines are written whole)\n"
    "  --resume   start straight at the page (or menu) you were reading when you last left;\n"
    "             the place is kept in $XDG_STATE_HOME/quillpost/position\n"
    "             (~/.local/state/quillpost/position when XDG_STATE_HOME is unset)\n"
    "  --colors N the terminal's colours: 16, 256 (the fixed part of its palette, which\n"
    "             themes leave alone), 24bit, or none (bold, faint, reverse); given,\n"
    "             it overrides the guess from NO_COLOR, COLORTERM and TERM\n"
    "  --export FORMAT DIR\n"
    "             write the whole issue into DIR (made if missing) and exit. FORMAT:\n"
    "             text  the 25 articles, each the very file F2 saves (CP437, CR CR LF)\n"
    "             utf8  the same texts in UTF-8 with LF line ends\n"
    "             ans   every screen as ANSI art with a SAUCE record, and FILE_ID.DIZ\n"
    "             png   every screen as a picture of the VGA text screen, 720x400, or\n"
    "                   1440x800 with --scale 2; title and author in PNG text chunks\n"
    "             html  a web edition that works offline; open DIR/index.html: keys,\n"
    "                   search, a gallery of every screen, any width down to phones\n"
    "             all   every format above, each in a folder of its own\n"
    "  --export zip FILE\n"
    "             the art pack as one ZIP for a BBS file area: FILE_ID.DIZ first,\n"
    "             8.3 names (INDEX.TXT maps them), every .ans with its SAUCE\n";
// After the remote options.
constexpr const char* kUsageEnd =
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Other arguments are ignored; one that starts with -- and is not an option is an\n"
    "error (status 2).\n"
    "The screen needs at least 80x24; on a terminal of 24 rows a blank row is left out.\n"
    "\n"
    "Keys: the highlighted letter of a menu entry opens it; R or ESC goes back from a\n"
    "section menu; in an article D/PgDn, U/PgUp, B/Home, L/End page, ESC leaves; F1 shows\n"
    "help, F2 saves the article as a text file.\n"
    "F3 searches the whole issue; F4 on Page One goes back to the kept page.\n"
    "Q quits with the closing screens, I (or Ctrl-C) quits at once.\n";

constexpr int kMinBaud = 50, kMaxBaud = 1000000;

// A modem speed in bits per second, or 0 when `text` is not one.
int parse_baud(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return (value >= kMinBaud && value <= kMaxBaud) ? value : 0;
}

// The colour depth named by `text` (as --colors takes it), or guess when it names none.
console::ColorDepth parse_colors(std::string_view text) {
  static constexpr std::pair<std::string_view, console::ColorDepth> kNames[] = {
      {"16", console::ColorDepth::c16},
      {"256", console::ColorDepth::c256},
      {"24bit", console::ColorDepth::truecolor},
      {"none", console::ColorDepth::none},
  };
  for (const auto& [name, depth] : kNames)
    if (text == name) return depth;
  return console::ColorDepth::guess;
}

// What --help prints after the usage lines: every option, the remote ones among them.
std::string help_text() { return std::string(kUsage) + remote::kUsage + kUsageEnd; }

}  // namespace

int main(int argc, char** argv) {
  console::HostOptions host;
  int baud = 0;
  bool resume = false;
  remote::Options remote_options;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kSynopsis, stdout);
      std::fputs(help_text().c_str(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quillpost %s (Quillpost Magazine, Vol.3 No.12)\n", QUILLPOST_VERSION);
      return 0;
    }
    if (arg == "--export")
      return edition::export_command({argv + i + 1, argv + argc}, platform::is_terminal(2));
    if (arg == "--cp437") {
      host.force_cp437 = true;
      continue;
    }
    if (arg == "--resume") {
      resume = true;
      continue;
    }
    if (arg == "--plain" || arg == "--ascii") {
      host.plain = true;
      host.ascii = host.ascii || arg == "--ascii";
      continue;
    }
    if (arg == "--baud" || arg.substr(0, 7) == "--baud=") {
      std::string_view value = arg != "--baud" ? arg.substr(7) : (i + 1 < argc ? argv[++i] : "");
      baud = parse_baud(value);
      if (baud == 0) {
        std::fprintf(stderr,
                     "quillpost: --baud needs a speed in bits per second from %d to %d, "
                     "e.g. --baud 2400\n",
                     kMinBaud, kMaxBaud);
        return 2;
      }
      continue;
    }
    if (arg == "--colors" || arg.substr(0, 9) == "--colors=") {
      std::string_view value = arg != "--colors" ? arg.substr(9) : (i + 1 < argc ? argv[++i] : "");
      host.colors = parse_colors(value);
      if (host.colors == console::ColorDepth::guess) {
        std::fputs("quillpost: --colors needs 16, 256, 24bit or none, e.g. --colors 256\n", stderr);
        return 2;
      }
      continue;
    }
    if (int used = remote::take_option(argc, argv, i, remote_options); used != 0) {
      if (used < 0) return 2;
      i += used - 1;
      continue;
    }
    if (std::string line = shell::unknown_option_line(arg, shell::listed_options(help_text()));
        !line.empty()) {
      std::fprintf(stderr, "%s\n%s", line.c_str(), kSynopsis);
      return 2;
    }
    args.push_back(arg);
  }
  remote::Call call;
  if (int failed = remote::prepare(remote_options, host, call); failed != 0) return failed;
  int status = 0;
  try {
    console::open_host(host);
    console::set_pace(host.plain ? 0 : baud);  // lines are written whole, never paced
    shell::start(args, resume);
  } catch (const console::ProgramExit& e) {
    status = e.status;
    call.ended(&e, reader::pages_shown());
  }
  // Every way out comes through here, signals included: keep the reading position for next time.
  std::string kept = reader::keep_position();
  console::uninstall();
  if (!kept.empty()) std::fprintf(stderr, "quillpost: the reading position was not kept: %s\n", kept.c_str());
  return status;
}
