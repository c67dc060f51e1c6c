// quillpost: one issue of Quillpost Magazine for the terminal.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "console/console.h"
#include "console/terminal.h"
#include "reader/position.h"
#include "edition/export.h"
#include "platform/terminal.h"
#include "remote/session_setup.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  cli::CommandLine line;
  if (std::string wrong = cli::parse(words, line); !wrong.empty()) {
    std::fputs(wrong.c_str(), stderr);
    return 2;
  }
  if (line.help) {
    std::fputs(cli::help_text().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("quillpost %s (Quillpost Magazine, Vol.3 No.12)\n", QUILLPOST_VERSION);
    return 0;
  }
  if (!line.export_args.empty()) return edition::export_command(line.export_args, platform::is_terminal(2));
  remote::Call call;
  if (int failed = remote::prepare(line.remote, line.host, call); failed != 0) return failed;
  int status = 0;
  try {
    console::open_host(line.host);
    console::set_pace(line.host.plain ? 0 : line.baud);  // lines are written whole, never paced
    shell::start(line.args, line.resume);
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
