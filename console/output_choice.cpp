// The choice of output: a table of rows for the path, then each path's settings.
#include "console/output_choice.h"

#include <cctype>
#include <string>
#include <string_view>

#include "console/ascii.h"

namespace console {
namespace {

// A TERM that asks for CP437 as it is: the BBS terminals' own names.
bool wants_cp437(const char* term) {
  if (!term) return false;
  std::string_view t = term;
  return t == "syncterm" || t == "ansi-bbs" || t == "pcansi";
}

// A remote caller on the host renderer: their terminal as a local TERM would name it.
bool xterm_like_caller(const OutputInputs& in) {
  return in.caller_output == CallerOutput::utf8 ||
         (in.caller_output == CallerOutput::by_name &&
          terminal_kind(in.caller.type) == TerminalKind::xterm_like);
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
    // A remote caller whose terminal is today's (by its name, or as the sysop says) gets it
    // rendered from the model, as a local reader would; every other caller (an ANSI-BBS
    // terminal, one whose name is unknown or not told) is sent what the program writes.
    {[](const OutputInputs& in) { return in.remote && xterm_like_caller(in); }, OutputPath::host},
    {[](const OutputInputs& in) { return in.remote; }, OutputPath::stream},
    // A console drawn cell by cell gets the model's cells, unless --cp437 asks for the bytes.
    {[](const OutputInputs& in) { return in.out_cells && !in.force_cp437; }, OutputPath::cells},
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

// The host terminal's glyphs: the first row that applies decides.
struct GlyphRow {
  bool (*applies)(const OutputInputs&);
  render::Glyphs glyphs;
};

constexpr GlyphRow kGlyphRows[] = {
    // A caller's terminal, chosen by its name, takes UTF-8 whatever this machine's locale.
    {[](const OutputInputs& in) { return in.remote; }, render::Glyphs::utf8},
    // A local terminal whose locale is not UTF-8 would show UTF-8 as mojibake: 7-bit bytes,
    // with lines and corners from the DEC set, which it has in any locale.
    {[](const OutputInputs& in) { return !utf8_locale(in.lc_all, in.lc_ctype, in.lang); },
     render::Glyphs::dec},
    {[](const OutputInputs&) { return true; }, render::Glyphs::utf8},
};

render::Glyphs choose_glyphs(const OutputInputs& in) {
  for (const GlyphRow& row : kGlyphRows)
    if (row.applies(in)) return row.glyphs;
  return render::Glyphs::utf8;
}

// Terminal names, by family: a name is of a family when it is the family's name or starts with it
// and a '-' or '.' (xterm-256color, screen.xterm-256color, rxvt-unicode, vt100-am). The BBS
// terminal programs' names, as they answer a telnet TTYPE, and today's terminals' TERM names.
struct KindRow {
  std::string_view family;
  TerminalKind kind;
};
constexpr KindRow kKinds[] = {
    {"ansi", TerminalKind::ansi_bbs},       {"ansi-bbs", TerminalKind::ansi_bbs},
    {"pcansi", TerminalKind::ansi_bbs},     {"pc-ansi", TerminalKind::ansi_bbs},
    {"syncterm", TerminalKind::ansi_bbs},   {"netrunner", TerminalKind::ansi_bbs},
    {"qodem", TerminalKind::ansi_bbs},      {"mtelnet", TerminalKind::ansi_bbs},
    {"cterm", TerminalKind::ansi_bbs},      {"avatar", TerminalKind::ansi_bbs},
    {"xterm", TerminalKind::xterm_like},    {"screen", TerminalKind::xterm_like},
    {"tmux", TerminalKind::xterm_like},     {"rxvt", TerminalKind::xterm_like},
    {"linux", TerminalKind::xterm_like},    {"vt100", TerminalKind::xterm_like},
    {"vt102", TerminalKind::xterm_like},    {"vt220", TerminalKind::xterm_like},
    {"vt320", TerminalKind::xterm_like},    {"putty", TerminalKind::xterm_like},
    {"konsole", TerminalKind::xterm_like},  {"alacritty", TerminalKind::xterm_like},
    {"kitty", TerminalKind::xterm_like},    {"foot", TerminalKind::xterm_like},
    {"wezterm", TerminalKind::xterm_like},  {"gnome", TerminalKind::xterm_like},
    {"vte", TerminalKind::xterm_like},      {"iterm", TerminalKind::xterm_like},
    {"iterm2", TerminalKind::xterm_like},   {"mintty", TerminalKind::xterm_like},
    {"st", TerminalKind::xterm_like},       {"eterm", TerminalKind::xterm_like},
    {"contour", TerminalKind::xterm_like},  {"ghostty", TerminalKind::xterm_like},
};

// A remote caller's TERM as the colour guess reads it, lower case; 24-bit colour only where
// the name says so (the -direct forms).
struct CallerColours {
  std::string term;
  const char* colorterm;
};

CallerColours caller_colours(const OutputInputs& in) {
  std::string term = ascii_lower(in.caller.type);
  if (term.empty()) term = "xterm";  // --terminal utf8 with no name told
  const bool direct = term.find("-direct") != std::string::npos ||
                      term.find("truecolor") != std::string::npos;
  return {term, direct ? "truecolor" : nullptr};
}

}  // namespace

TerminalKind terminal_kind(std::string_view name) {
  const std::string n = ascii_lower(name);
  for (const KindRow& row : kKinds) {
    const std::string_view f = row.family;
    if (n == f) return row.kind;
    if (n.size() > f.size() && n.compare(0, f.size(), f) == 0 &&
        (n[f.size()] == '-' || n[f.size()] == '.'))
      return row.kind;
  }
  return TerminalKind::unknown;
}

OutputChoice choose_output(const OutputInputs& in) {
  OutputChoice c;
  c.path = choose_path(in);
  // A lone ESC is told from a sequence by a pause: short on a terminal, longer over a pipe or a
  // socket, where a sequence may arrive in pieces.
  c.escape_ms = in.in_tty ? 25 : 300;
  switch (c.path) {
    case OutputPath::host:
      if (in.remote) {
        const CallerColours caller = caller_colours(in);
        c.palette = host_palette(in.colors, caller.term.c_str(), caller.colorterm, nullptr);
        c.background_erase = erases_in_background(caller.term.c_str(), nullptr);
      } else {
        c.palette = host_palette(in.colors, in.term, in.colorterm, in.no_color);
        c.background_erase = erases_in_background(in.term, in.tmux);
      }
      c.glyphs = choose_glyphs(in);
      c.keys = KeyInput::utf8;
      break;
    case OutputPath::cells:
      c.keys = KeyInput::dos;  // its keys come as records, already DOS key bytes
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
      c.ascii = in.ascii || (tty_out && !utf8_locale(in.lc_all, in.lc_ctype, in.lang));
      c.crlf = !tty_out;
      c.keys = tty_out || in.in_tty ? KeyInput::utf8 : KeyInput::cp437;
      if (!in.plain && !in.ascii) c.notice = kDumbNotice;
      break;
    }
  }
  return c;
}

bool utf8_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (!value || !*value) continue;
    std::string name;
    for (const char* c = value; *c; ++c)
      if (*c != '-' && *c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name.find("utf8") != std::string::npos;
  }
  return true;
}

}  // namespace console
