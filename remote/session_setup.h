// Start-up of a remote session: the command line's remote options, the drop file, and from them
// the connection (telnet, the descriptors), the caller's limits and the session's policy.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal.h"

namespace remote {

// The remote options as given on the command line.
struct Options {
  bool telnet = false;
  std::string door_file;   // --door FILE
  double idle_minutes = -1;  // --idle MINUTES (negative: the default)
  double stall_seconds = 60;  // --stall SECONDS
  std::string save_dir;    // --save-dir DIR
  bool zmodem = false;
};

// Takes argv[i] (and its value) when it is a remote option. Returns how many arguments it took
// (0: not a remote option), or -1 after printing what is wrong on standard error.
int take_option(int argc, char** argv, int i, Options& options);

// The --help lines for the remote options.
extern const char* const kUsage;

// Turns the options into the connection and limits in `host` and the session policy. Returns 0,
// or the exit status (2) after printing on standard error what is wrong; nothing is drawn before.
int prepare(const Options& options, console::HostOptions& host);

}  // namespace remote
