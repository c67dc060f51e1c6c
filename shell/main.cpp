// quillpost: one issue of Quillpost Magazine for the terminal.
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/terminal.h"
#include "shell/shell.h"

namespace {

constexpr const char* kUsage =
    "Usage: quillpost [--cp437] [/0]\n"
    "Read Quillpost Magazine, Vol.3 No.12.\n"
    "\n"
    "  /0         start at Page One: no opening screens, only the last closing screen,\n"
    "             and the function and cursor keys (F1 help, F2 save, PgUp, PgDn, Home,\n"
    "             End) switched off\n"
    "  --cp437    write the screens as CP437 ANSI bytes, as for an ANSI-BBS terminal or a\n"
    "             door, even when standard output is a terminal\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Other arguments are ignored.\n"
    "\n"
    "Keys: the highlighted letter of a menu entry opens it; in an article D/PgDn, U/PgUp,\n"
    "B/Home, L/End page, ESC leaves, F1 shows help, F2 saves the article as a text file.\n"
    "Q quits with the closing screens, I quits at once.\n";

}  // namespace

int main(int argc, char** argv) {
  console::HostOptions host;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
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
    args.push_back(arg);
  }
  int status = 0;
  try {
    console::open_host(host);
    shell::start(args);
  } catch (const console::ProgramExit& e) {
    status = e.status;
  }
  console::uninstall();
  return status;
}
