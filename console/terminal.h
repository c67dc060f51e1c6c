// The console's outside world: the host terminal (UTF-8, rendered from the model), the byte stream
// (CP437 exactly as the program writes it, for ANSI-BBS terminals and doors), the key source on a
// file descriptor, raw mode, signals, and putting the terminal back on every way out.
// open_host carries out the choice of output (output_choice.h); the parts live in host_output.cpp,
// stream_output.cpp, plain.cpp and key_source.cpp, the system's side (signals, modes, the write
// policy) in platform/.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/connection.h"
#include "console/host_output.h"
#include "console/output_choice.h"
#include "console/render.h"
#include "console/screen_model.h"
#include "console/types.h"

namespace console {

struct HostOptions {
  bool force_cp437 = false;  // the byte stream even when standard output is a terminal
  bool plain = false;        // lines of text, no cursor addressing, no colour (screen readers)
  bool ascii = false;        // plain lines in 7-bit ASCII rather than UTF-8
  ColorDepth colors = ColorDepth::guess;
  int in_fd = 0;
  int out_fd = 1;
  // A remote caller: always the byte stream, bells sent, writes that wait on the caller bounded.
  bool remote = false;
  // Writes that wait on the reader bounded as a remote caller's are (an SSH login), whatever
  // the output.
  bool bounded = false;
  std::shared_ptr<Protocol> protocol;  // null: the bytes as they are
  std::shared_ptr<Watch> watch;        // null: no limits
  // A write that makes no progress this long ends the program as a hang-up does (remote only).
  double stall_seconds = 60;
  // The session's end (remote only): a write still waiting on the caller then is given up as a
  // stall, so a caller who reads a byte at a time cannot keep the session past its time.
  std::chrono::steady_clock::time_point write_end = std::chrono::steady_clock::time_point::max();
  // A remote caller's terminal as their client named it, and what --terminal says of it.
  CallerTerminal caller;
  CallerOutput caller_output = CallerOutput::by_name;
  // The window the host renderer draws in when it is not out_fd's (a remote caller's, as the
  // protocol tells it); null: out_fd's own size.
  std::function<TerminalSize()> window;
};

// True once the program is told to go (a terminating signal) or its reader is gone: a loop that
// relays bytes outside the key source stops then.
bool ending();

// True once a write to a remote caller made no progress for the stall limit (the output is lost
// then, as when the caller hangs up).
bool output_stalled();

// The most key bytes held at once since open_host (for measures and tests).
size_t typeahead_peak();

// Chooses the output for `options`, their descriptors and the environment (choose_output) and
// installs that output path with a key source on in_fd.
void open_host(const HostOptions& options);

// The byte stream: the program's bytes passed through as they are, pop-up windows sent as
// positioned, coloured CP437 cell runs. Each present() is one call of `write`. With `bells`, a
// bell goes out as BEL with the next present() (a remote caller's terminal beeps on it).
std::unique_ptr<Output> make_stream_output(Writer write, bool bells = false);

}  // namespace console
