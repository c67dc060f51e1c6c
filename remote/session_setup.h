// Start-up of a remote session: the command line's remote options, the drop file, and from them
// the connection (telnet, the descriptors), the caller's limits and the session's policy.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal.h"
#include "remote/session_types.h"

namespace remote {

// Sets up the remote session the options ask for; 0 to go on, else the exit status.
int prepare(const Options& options, console::HostOptions& host, Call& call);

}  // namespace remote
