// quillpost: one issue of Quillpost Magazine for the terminal.
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/terminal.h"
#include "remote/session_setup.h"
#include "shell/shell.h"

namespace {

constexpr const char* kUsage =
    "Usage: quillpost [--cp437] [--baud BPS] [--telnet] [--door FILE] [--save-dir DIR]\n"
    "                 [--zmodem] [--idle MINUTES] [--stall SECONDS] [/0]\n"
    "Read Quillpost Magazine, Vol.3 No.12.\n"
    "\n"
    "  /0         start at Page One: no opening screens, only the last closing screen,\n"
    "             and the function and cursor keys (F1 help, F2 save, PgUp, PgDn, Home,\n"
    "             End) switched off\n"
    "  --cp437    write the screens as CP437 ANSI bytes, as for an ANSI-BBS terminal or a\n"
    "             door, even when standard output is a terminal\n"
    "  --baud BPS draw the screens at the pace of a modem of BPS bits per second (2400,\n"
    "             9600...), so the title animates as it was drawn; a key shows the rest\n";
// After the remote options.
constexpr const char* kUsageEnd =
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Other arguments are ignored.\n"
    "\n"
    "Keys: the highlighted letter of a menu entry opens it; in an article D/PgDn, U/PgUp,\n"
    "B/Home, L/End page, ESC leaves, F1 shows help, F2 saves the article as a text file.\n"
    "Q quits with the closing screens, I quits at once.\n";

constexpr int kMinBaud = 50, kMaxBaud = 1000000;

// A modem speed in bits per second, or 0 when `text` is not one.
int parse_baud(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return (value >= kMinBaud && value <= kMaxBaud) ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  console::HostOptions host;
  int baud = 0;
  remote::Options remote_options;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(remote::kUsage, stdout);
      std::fputs(kUsageEnd, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quillpost %s (Quillpost Magazine, Vol.3 No.12)\n", QUILLPOST_VERSION);
      return 0;
    }
    if (arg == "--cp437") {
      host.force_cp437 = true;
      continue;
    }
    if (arg == "--baud" || arg.substr(0, 7) == "--baud=") {
      std::string_view value = arg.size() > 7 ? arg.substr(7) : (i + 1 < argc ? argv[++i] : "");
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
    if (int used = remote::take_option(argc, argv, i, remote_options); used != 0) {
      if (used < 0) return 2;
      i += used - 1;
      continue;
    }
    args.push_back(arg);
  }
  if (int failed = remote::prepare(remote_options, host); failed != 0) return failed;
  int status = 0;
  try {
    console::open_host(host);
    console::set_pace(baud);
    shell::start(args);
  } catch (const console::ProgramExit& e) {
    status = e.status;
  }
  console::uninstall();
  return status;
}
