// The key source on a file descriptor, as open_host installs it (inside the console).
#pragma once

#include <memory>

#include "console/backend.h"
#include "console/connection.h"
#include "console/host_output.h"
#include "console/keys.h"
#include "console/types.h"

namespace console {

// What a remote connection adds to the key source: its protocol, its answers' way out, its clock.
struct Remote {
  std::shared_ptr<Protocol> protocol;
  Writer reply;
  std::shared_ptr<Watch> watch;
  bool caller = false;  // a remote caller: the end of input means nobody is there any more
};

// Keys from `fd` decoded as `input`; a lone ESC told from a sequence after `escape_ms`. With a
// `host` terminal, keys wait while it is too small and a new size redraws it. Starts the count
// of keys typed ahead (typeahead_peak) afresh.
std::unique_ptr<KeySource> make_fd_key_source(int fd, KeyInput input, int escape_ms,
                                              SizedOutput* host, Remote remote);

}  // namespace console
