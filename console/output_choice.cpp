// The choice of output: a table of rows for the path, then each path's settings.
#include "console/output_choice.h"

#include <string_view>

#include "console/plain.h"

namespace console {
namespace {

// A TERM that asks for CP437 as it is: the BBS terminals' own names.
bool wants_cp437(const char* term) {
  if (!term) return false;
  std::string_view t = term;
  return t == "syncterm" || t == "ansi-bbs" || t == "pcansi";
}

// A TERM that cannot place the cursor: "dumb", or none at all.
bool dumb_term(const char* term) { return !term || !*term || std::string_view(term) == "dumb"; }

// A local terminal whose TERM cannot place the cursor, and nothing asked for the screen.
bool dumb_terminal(const OutputInputs& in) {
  return !in.remote && in.out_tty && !in.force_cp437 && in.colors == ColorDepth::guess &&
         dumb_term(in.term);
}

// One row of the table: when `applies`, the output is `path`.
struct PathRow {
  bool (*applies)(const OutputInputs&);
  OutputPath path;
};

// The first row that applies decides.
constexpr PathRow kPathRows[] = {
    // Lines of text whenever asked for, on any output.
    {[](const OutputInputs& in) { return in.plain || in.ascii; }, OutputPath::plain},
    // A remote caller's terminal is sent what the program writes, as it writes it.
    {[](const OutputInputs& in) { return in.remote; }, OutputPath::stream},
    // A pipe, a file or a door's descriptor: the bytes for whatever reads them.
    {[](const OutputInputs& in) { return !in.out_tty; }, OutputPath::stream},
    {[](const OutputInputs& in) { return in.force_cp437; }, OutputPath::stream},
    // A terminal that cannot place the cursor reads lines (--colors or --cp437 say otherwise).
    {dumb_terminal, OutputPath::plain},
    {[](const OutputInputs& in) { return wants_cp437(in.term); }, OutputPath::stream},
    // Today's terminal: rendered from the model.
    {[](const OutputInputs&) { return true; }, OutputPath::host},
};

OutputPath choose_path(const OutputInputs& in) {
  for (const PathRow& row : kPathRows)
    if (row.applies(in)) return row.path;
  return OutputPath::host;
}

}  // namespace

OutputChoice choose_output(const OutputInputs& in) {
  OutputChoice c;
  c.path = choose_path(in);
  // A lone ESC is told from a sequence by a pause: short on a terminal, longer over a pipe or a
  // socket, where a sequence may arrive in pieces.
  c.escape_ms = in.in_tty ? 25 : 300;
  switch (c.path) {
    case OutputPath::host:
      c.palette = host_palette(in.colors, in.term, in.colorterm, in.no_color);
      c.background_erase = erases_in_background(in.term, in.tmux);
      c.keys = KeyInput::utf8;
      break;
    case OutputPath::stream:
      c.bells = in.remote;
      c.keys = KeyInput::cp437;
      break;
    case OutputPath::plain: {
      // Lines of text: a terminal's line discipline adds the CR to each LF; a pipe or a socket
      // (a door caller) gets CR LF from us.
      const bool tty_out = !in.remote && in.out_tty;
      // A terminal whose locale is not UTF-8 gets ASCII rather than bytes it would garble.
      c.ascii = in.ascii || (tty_out && !plain::utf8_locale(in.lc_all, in.lc_ctype, in.lang));
      c.crlf = !tty_out;
      c.keys = tty_out || in.in_tty ? KeyInput::utf8 : KeyInput::cp437;
      if (!in.plain && !in.ascii) c.notice = kDumbNotice;
      break;
    }
  }
  return c;
}

}  // namespace console
