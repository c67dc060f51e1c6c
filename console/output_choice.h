// The choice of output: one pure function from everything it depends on (the reader's options,
// what the remote start-up set, whether each end is a terminal, the environment, the caller's
// terminal) to what open_host sets up. A new kind of terminal is a row in its table.
#pragma once

#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/render.h"

namespace console {

// How many colours the host terminal is given: guessed from the environment, or asked for.
enum class ColorDepth { guess, none, c16, c256, truecolor };

// A remote caller's terminal as their client names it (a terminal type and a window size, when
// the protocol asks): empty for local reading and for callers whose client says nothing.
struct CallerTerminal {
  std::string type{};
  int cols = 0, rows = 0;  // 0: not told
  friend bool operator==(const CallerTerminal&, const CallerTerminal&) = default;
};

// What a remote caller's terminal is taken to be (--terminal): by the name it gives, or as the
// sysop says: an ANSI-BBS terminal (the CP437 byte stream) or a UTF-8 one (the host renderer).
enum class CallerOutput { by_name, cp437, utf8 };

// The kinds of terminal a name tells apart.
enum class TerminalKind { unknown, ansi_bbs, xterm_like };

// The kind of terminal `name` (a TERM or a telnet terminal type, in any case) is.
TerminalKind terminal_kind(std::string_view name);

// What the choice depends on, gathered once at start-up. The environment's values are null when
// not set.
struct OutputInputs {
  bool force_cp437 = false;  // --cp437: the byte stream even on a terminal
  bool plain = false;        // lines of text (asked for, or a drop file's ASCII-only terminal)
  bool ascii = false;        // those lines in 7-bit ASCII
  bool remote = false;       // a remote caller (telnet or a door)
  ColorDepth colors = ColorDepth::guess;
  bool in_tty = false;   // standard input (or the connection) is a terminal
  bool out_tty = false;  // the output is a terminal
  bool out_cells = false;  // ... a console drawn cell by cell (the Windows console)
  const char* term = nullptr;       // TERM
  const char* colorterm = nullptr;  // COLORTERM
  const char* no_color = nullptr;   // NO_COLOR
  const char* tmux = nullptr;       // TMUX
  const char* lc_all = nullptr;     // LC_ALL, LC_CTYPE and LANG: the locale
  const char* lc_ctype = nullptr;
  const char* lang = nullptr;
  CallerTerminal caller{};
  CallerOutput caller_output = CallerOutput::by_name;
};

// The output paths: the host terminal (UTF-8 rendered from the model), the byte stream (CP437 as
// the program writes it), plain lines (screen readers, ASCII-only callers), the cells of a console
// drawn cell by cell.
enum class OutputPath { host, stream, plain, cells };

// What open_host sets up.
struct OutputChoice {
  OutputPath path = OutputPath::stream;
  // The host terminal: the colours it is sent, and whether it erases in the current background.
  render::Palette palette = render::Palette::ansi16;
  bool background_erase = true;
  // Its glyphs: UTF-8, or where the locale is not UTF-8, 7-bit bytes with the DEC line set.
  render::Glyphs glyphs = render::Glyphs::utf8;
  // Plain lines: 7-bit ASCII rather than UTF-8; lines end in CR LF (a pipe or a socket) rather
  // than LF (a terminal, whose line discipline adds the CR).
  bool ascii = false;
  bool crlf = false;
  // The byte stream: a bell goes out as BEL (a remote caller's terminal beeps on it).
  bool bells = false;
  // The keys: how the input's bytes are read, and how long a lone ESC waits for the rest of a
  // sequence.
  KeyInput keys = KeyInput::cp437;
  int escape_ms = 300;
  // A line for standard error before anything else: why the reader gets this output unasked.
  std::string_view notice{};
  friend bool operator==(const OutputChoice&, const OutputChoice&) = default;
};

// What a terminal whose TERM is dumb (or unset) is told as the magazine starts in plain lines.
inline constexpr std::string_view kDumbNotice =
    "quillpost: TERM is dumb or unset, so the magazine is written as plain lines "
    "(--colors N or --cp437 draws the screen)";

// The output for `in`: the first row of the table that applies picks the path (plain lines when
// asked; for a remote caller the host terminal when --terminal says utf8 or their terminal's name
// is xterm-like, else the byte stream; the byte stream for an output that is no terminal or
// --cp437; plain lines for a terminal whose TERM is dumb or unset without --colors; the byte
// stream for a TERM of syncterm, ansi-bbs or pcansi; else the host terminal), then the path's own
// settings. A remote caller's colours, erasing and glyphs come from their terminal's name, never
// from this machine's environment; a local terminal whose locale is not UTF-8 is sent the DEC
// line set and ASCII.
OutputChoice choose_output(const OutputInputs& in);

// The colours the host terminal is sent: those `asked` for, else a guess from TERM, COLORTERM
// and NO_COLOR (each null when not set): none when NO_COLOR is set and not empty, 24-bit when
// COLORTERM says truecolor or 24bit, the fixed 256 when TERM names 256 colours, else 16.
render::Palette host_palette(ColorDepth asked, const char* term, const char* colorterm,
                             const char* no_color);

// The terminal TERM names erases in the current background colour, as xterm and its kin, tmux
// (TMUX set) and the Linux console do; GNU screen does only when told to (a TERM with "bce").
bool erases_in_background(const char* term, const char* tmux);

// Whether a terminal under this locale takes UTF-8: the first of LC_ALL, LC_CTYPE and LANG that
// is set and not empty decides, and says so when it names UTF-8 in any spelling; with none set
// the answer is yes, as for the colour screen, which is always UTF-8.
bool utf8_locale(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace console
