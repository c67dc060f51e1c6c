// What a remote session is started with and what it keeps: the options the command line gives,
// and the caller's log and limits for the whole call.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "console/terminal.h"

namespace remote {

// The remote options as given on the command line (cli/ reads them).
struct Options {
  bool telnet = false;
  bool ssh = false;        // --ssh: a local reader who is an SSH login, with a caller's limits
  std::string door_file;   // --door FILE
  double idle_minutes = -1;  // --idle MINUTES (negative: the default)
  double stall_seconds = 60;  // --stall SECONDS
  double max_minutes = -1;   // --max-minutes MINUTES (negative: the default)
  std::string save_dir;    // --save-dir DIR
  bool zmodem = false;
  bool keep_guest_saves = false;  // --guest-saves keep: an anonymous caller's folder outlives them
  std::string log;         // --log syslog|stderr|FILE ("": syslog for a remote caller)
  console::CallerOutput terminal = console::CallerOutput::by_name;  // --terminal
  bool terminal_given = false;
};

// The longest a telnet caller's terminal type is waited for at start-up: a BBS terminal that
// ignores the question gets the CP437 stream after this.
inline constexpr int kTerminalTypeWaitMs = 1000;

class CallerLog;
class Limits;
class SessionFolder;

// A remote call as the caller log follows it; empty for a local reader.
struct Call {
  std::shared_ptr<CallerLog> log;
  std::shared_ptr<Limits> limits;
  std::shared_ptr<SessionFolder> folder;  // an anonymous caller's, dealt with as the call ends
  // Writes the log's end line for a session that ended with `exit` (null: it could not start),
  // after the caller was shown `pages` pages.
  void ended(const console::ProgramExit* exit, unsigned pages = 0) const;
};

// Turns the options into the connection and limits in `host`, the session policy and `call`.
// Returns 0, or the exit status (2) after printing on standard error what is wrong; nothing is
// drawn before, but for a caller's one line saying the session cannot start.

}  // namespace remote
