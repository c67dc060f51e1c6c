// open_host: the choice of output made from the options and the environment, then carried out
// (signals, raw mode, the write policy, the remote protocol, the output path and its key source).
#include "console/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "console/cell_output.h"
#include "console/console.h"
#include "console/key_source.h"
#include "console/plain.h"
#include "platform/output.h"
#include "platform/terminal.h"

namespace console {
namespace {

// What goes to the host terminal when the program is stopped, after the give-back (which already
// puts the cursor on a fresh line below the screen for the shell's "Stopped"): nothing more.
constexpr std::string_view kStopping = "";

TerminalSize size_of_fd(int fd) {
  platform::Size size = platform::terminal_size(fd);
  if (size.cols == 0) return {};
  return {size.cols, size.rows};
}

// What the choice of output depends on: the options, both descriptors, the environment.
OutputInputs output_inputs(const HostOptions& options) {
  OutputInputs in;
  in.force_cp437 = options.force_cp437;
  in.plain = options.plain;
  in.ascii = options.ascii;
  in.remote = options.remote;
  in.colors = options.colors;
  in.in_tty = platform::is_terminal(options.in_fd);
  in.out_tty = platform::is_terminal(options.out_fd);
  in.term = std::getenv("TERM");
  in.colorterm = std::getenv("COLORTERM");
  in.no_color = std::getenv("NO_COLOR");
  in.tmux = std::getenv("TMUX");
  in.lc_all = std::getenv("LC_ALL");
  in.lc_ctype = std::getenv("LC_CTYPE");
  in.lang = std::getenv("LANG");
  in.caller = options.caller;
  in.caller_output = options.caller_output;
  return in;
}

// The output path the choice names, writing through `writer`; `screen` is set to it when it is
// a window of its own size, which the key source holds keys for.
std::unique_ptr<Output> make_output(const OutputChoice& choice, const HostOptions& options,
                                    const Writer& writer, SizedOutput*& screen) {
  const int out_fd = options.out_fd;
  std::unique_ptr<Output> out;
  switch (choice.path) {
    case OutputPath::plain:
      out = make_plain_output(writer, {choice.ascii, choice.crlf});
      break;
    case OutputPath::host: {
      TerminalOutput::Sizer window = options.window;
      if (!window) window = [out_fd] { return size_of_fd(out_fd); };
      // A signal's way out gives back what finish() would: the cursor below the last screen.
      auto leave = [out_fd](std::string_view bytes) { platform::set_host(out_fd, bytes, kStopping); };
      auto host = std::make_unique<TerminalOutput>(writer, std::move(window), choice.palette,
                                                   choice.background_erase, choice.glyphs, leave);
      screen = host.get();
      out = std::move(host);
      break;
    }
    case OutputPath::stream:
      out = make_stream_output(writer, choice.bells);
      break;
    case OutputPath::cells: {
      auto cells =
          std::make_unique<CellOutput>(platform::open_cell_screen(out_fd, render::kCgaPalette));
      screen = cells.get();
      out = std::move(cells);
      break;
    }
  }
  return out;
}

}  // namespace

bool ending() { return platform::terminating() || platform::output_lost(); }

bool output_stalled() { return platform::output_stalled(); }

void open_host(const HostOptions& options) {
  OutputInputs inputs = output_inputs(options);
  inputs.out_cells = !options.remote && platform::is_cell_console(options.out_fd);
  const OutputChoice choice = choose_output(inputs);
  if (!choice.notice.empty())
    std::fprintf(stderr, "%.*s\n", static_cast<int>(choice.notice.size()), choice.notice.data());
  platform::start_writes();
  platform::install_signals(choice.path == OutputPath::host);
  platform::arm_exit_hooks();
  platform::enter_raw_mode(options.in_fd);
  int out_fd = options.out_fd;
  Writer writer = [out_fd](std::string_view bytes) { platform::write_output(out_fd, bytes); };
  // A remote caller's connection: writes that wait on the caller bounded, the protocol between
  // the bytes and the wire; and the session's clock, remote or not.
  Remote link{nullptr, writer, options.watch, options.remote};
  if (options.remote || options.bounded)
    platform::bound_writes(out_fd, static_cast<int>(options.stall_seconds * 1000),
                           options.write_end);
  if (options.remote) {
    if (std::shared_ptr<Protocol> protocol = options.protocol) {
      Writer raw = writer;
      raw(protocol->greeting());
      writer = [raw, protocol](std::string_view bytes) {
        std::string wire;
        protocol->send(bytes, wire);
        raw(wire);
      };
      link.protocol = protocol;
    }
  }
  SizedOutput* screen = nullptr;  // a window of its own size, which the key source holds keys for
  std::unique_ptr<Output> out = make_output(choice, options, writer, screen);
  install(std::move(out), make_fd_key_source(options.in_fd, choice.keys, choice.escape_ms, screen,
                                             std::move(link)));
}

}  // namespace console
