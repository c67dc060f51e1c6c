// The choice of output: which path, colours, line ends and key reading each combination of
// options, descriptors and environment gets.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/output_choice.h"

namespace {

using console::CallerOutput;
using console::ColorDepth;
using console::TerminalKind;
using console::KeyInput;
using console::OutputChoice;
using console::OutputInputs;
using console::OutputPath;
using console::render::Palette;

// One row of the table. The test reads no other state, so a new combination needs a new row and no
// new code.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  // Fields a row doesn't set keep their defaults; output_to_a_pipe counts on that, setting TERM
  // and neither tty flag.
  OutputInputs in;
  // The complete result, not just the fields a row is about, so an unwanted side effect on another
  // field fails the row too.
  OutputChoice want;
};

// The host terminal's settings, the byte stream's and plain lines', as the rows below vary them.
OutputChoice host(Palette palette, int escape_ms = 25, bool background_erase = true) {
  return {.path = OutputPath::host, .palette = palette, .background_erase = background_erase,
          .keys = KeyInput::utf8, .escape_ms = escape_ms};
}
// The host terminal in a locale that is not UTF-8.
OutputChoice dec_host(Palette palette) {
  OutputChoice c = host(palette);
  c.glyphs = console::render::Glyphs::dec;
  return c;
}
OutputChoice stream(int escape_ms, bool bells = false) {
  return {.path = OutputPath::stream, .bells = bells, .keys = KeyInput::cp437,
          .escape_ms = escape_ms};
}
OutputChoice lines(bool ascii, bool crlf, KeyInput keys, int escape_ms) {
  return {.path = OutputPath::plain, .ascii = ascii, .crlf = crlf, .keys = keys,
          .escape_ms = escape_ms};
}

// A reader at a terminal: both ends terminals, TERM set.
OutputInputs at_terminal(const char* term = "xterm-256color") {
  // nullptr stands for TERM not set at all, as opposed to set but empty; term_unset and term_empty
  // cover both.
  return {.in_tty = true, .out_tty = true, .term = term};
}

// A telnet caller whose client names `type`, served from a machine whose own environment says
// otherwise.
OutputInputs caller(const char* type) {
  // The machine's values are chosen to differ from the answers: caller_xterm expects ansi16, so it
  // would fail if truecolor leaked in from here. in_tty is left unset, which is why the caller
  // rows expect 300.
  return {.remote = true, .term = "linux", .colorterm = "truecolor", .no_color = "",
          .caller = {.type = type, .cols = 80, .rows = 25}};
}

// Plain lines chosen for a terminal that cannot place the cursor, which standard error says.
OutputChoice dumb_lines(bool ascii = false) {
  OutputChoice c = lines(ascii, false, KeyInput::utf8, 25);
  // Set after lines() has built the rest, since lines() leaves the notice at its default for rows
  // where plain lines were asked for.
  c.notice = console::kDumbNotice;
  return c;
}

// Takes the inputs by value, so the change touches a copy and the base stays as built. The change
// is a plain function pointer, so a lambda passed here can't capture anything.
OutputInputs with(OutputInputs in, void (*change)(OutputInputs&)) {
  change(in);
  return in;
}

// The Windows console: a terminal drawn cell by cell, no TERM.
OutputInputs windows_console() { return {.in_tty = true, .out_tty = true, .out_cells = true}; }

const std::vector<Case> kCases = {
    {"windows_console", windows_console(),
     {.path = OutputPath::cells, .keys = KeyInput::dos, .escape_ms = 25}},
    {"windows_console_plain", with(windows_console(), [](OutputInputs& in) { in.plain = true; }),
     lines(false, false, KeyInput::utf8, 25)},
    {"windows_console_cp437", with(windows_console(), [](OutputInputs& in) {
       in.force_cp437 = true;
     }),
     stream(25)},
    {"terminal", at_terminal(), host(Palette::fixed256)},
    {"terminal_keys_from_a_pipe", with(at_terminal(), [](OutputInputs& in) { in.in_tty = false; }),
     host(Palette::fixed256, 300)},
    {"no_color", with(at_terminal(), [](OutputInputs& in) { in.no_color = "1"; }),
     host(Palette::mono)},
    {"colors_asked", with(at_terminal("xterm"), [](OutputInputs& in) {
       in.colors = ColorDepth::truecolor;
     }),
     host(Palette::rgb)},
    {"screen_without_bce", at_terminal("screen"), host(Palette::ansi16, 25, false)},
    {"screen_inside_tmux", with(at_terminal("screen"), [](OutputInputs& in) { in.tmux = "/tmp/t"; }),
     host(Palette::ansi16)},
    // A terminal whose locale is not UTF-8: the DEC line set and ASCII; the locale's own order
    // (LC_ALL, then LC_CTYPE, then LANG) decides, and --cp437 or --plain still outrank it.
    {"terminal_in_a_c_locale", with(at_terminal(), [](OutputInputs& in) { in.lang = "C"; }),
     dec_host(Palette::fixed256)},
    {"terminal_latin1_ctype", with(at_terminal("xterm"), [](OutputInputs& in) {
       in.lc_ctype = "de_DE.ISO-8859-1";
       in.lang = "de_DE.UTF-8";
     }),
     dec_host(Palette::ansi16)},
    {"terminal_lc_all_utf8_outranks_lang_c", with(at_terminal(), [](OutputInputs& in) {
       in.lc_all = "C.utf8";
       in.lang = "C";
     }),
     host(Palette::fixed256)},
    {"terminal_posix_locale_no_color", with(at_terminal(), [](OutputInputs& in) {
       in.lc_all = "POSIX";
       in.no_color = "1";
     }),
     dec_host(Palette::mono)},
    {"cp437_asked_in_a_c_locale", with(at_terminal(), [](OutputInputs& in) {
       in.lang = "C";
       in.force_cp437 = true;
     }),
     stream(25)},
    {"caller_xterm_from_a_c_locale", with(caller("xterm"), [](OutputInputs& in) { in.lang = "C"; }),
     host(Palette::ansi16, 300)},
    {"output_to_a_pipe", {.term = "xterm"}, stream(300)},
    {"output_to_a_pipe_keys_from_a_terminal", {.in_tty = true, .term = "xterm"}, stream(25)},
    {"cp437_asked", with(at_terminal(), [](OutputInputs& in) { in.force_cp437 = true; }),
     stream(25)},
    {"syncterm", at_terminal("syncterm"), stream(25)},
    {"ansi_bbs", at_terminal("ansi-bbs"), stream(25)},
    {"pcansi", at_terminal("pcansi"), stream(25)},
    {"pcansi_is_the_whole_name", at_terminal("pcansi-mono"), host(Palette::ansi16)},
    {"remote_socket", {.remote = true}, stream(300, true)},
    {"remote_on_a_terminal", with(at_terminal(), [](OutputInputs& in) { in.remote = true; }),
     stream(25, true)},
    {"plain_on_a_terminal", with(at_terminal(), [](OutputInputs& in) { in.plain = true; }),
     lines(false, false, KeyInput::utf8, 25)},
    {"plain_outranks_cp437", with(at_terminal("syncterm"), [](OutputInputs& in) {
       in.plain = in.force_cp437 = true;
     }),
     lines(false, false, KeyInput::utf8, 25)},
    {"plain_in_a_c_locale", with(at_terminal(), [](OutputInputs& in) {
       in.plain = true;
       in.lang = "C";
     }),
     lines(true, false, KeyInput::utf8, 25)},
    {"plain_lc_all_outranks_lang", with(at_terminal(), [](OutputInputs& in) {
       in.plain = true;
       in.lc_all = "en_GB.UTF-8";
       in.lang = "C";
     }),
     lines(false, false, KeyInput::utf8, 25)},
    {"ascii_asked", with(at_terminal(), [](OutputInputs& in) { in.plain = in.ascii = true; }),
     lines(true, false, KeyInput::utf8, 25)},
    {"ascii_alone_is_plain", with(at_terminal(), [](OutputInputs& in) { in.ascii = true; }),
     lines(true, false, KeyInput::utf8, 25)},
    // A pipe's reader gets CR LF and the locale is not the terminal's business.
    {"plain_to_a_pipe", {.plain = true, .lang = "C"}, lines(false, true, KeyInput::cp437, 300)},
    {"plain_to_a_pipe_keys_from_a_terminal", {.plain = true, .in_tty = true},
     lines(false, true, KeyInput::utf8, 25)},
    // A door's ASCII-only caller (the drop file sets plain and ascii).
    {"door_ascii_caller", {.plain = true, .ascii = true, .remote = true},
     lines(true, true, KeyInput::cp437, 300)},
    {"remote_plain_on_a_terminal", with(at_terminal(), [](OutputInputs& in) {
       in.remote = in.plain = true;
       in.lang = "C";
     }),
     lines(false, true, KeyInput::utf8, 25)},
    // A telnet caller, by the terminal type their client names; this machine's own TERM,
    // COLORTERM and NO_COLOR are the sysop's, not the caller's.
    {"caller_ansi_bbs", caller("ANSI"), stream(300, true)},
    {"caller_syncterm", caller("syncterm"), stream(300, true)},
    {"caller_xterm", caller("xterm"), host(Palette::ansi16, 300)},
    {"caller_xterm_256", caller("XTERM-256COLOR"), host(Palette::fixed256, 300)},
    {"caller_xterm_direct", caller("xterm-direct"), host(Palette::rgb, 300)},
    {"caller_screen_without_bce", caller("screen"), host(Palette::ansi16, 300, false)},
    {"caller_tmux", caller("tmux-256color"), host(Palette::fixed256, 300)},
    {"caller_vt100", caller("VT100"), host(Palette::ansi16, 300)},
    {"caller_unknown", caller("wyse60"), stream(300, true)},
    {"caller_no_name", caller(""), stream(300, true)},
    {"caller_sysop_says_cp437", with(caller("xterm-256color"), [](OutputInputs& in) {
       in.caller_output = CallerOutput::cp437;
     }),
     stream(300, true)},
    {"caller_sysop_says_utf8", with(caller(""), [](OutputInputs& in) {
       in.caller_output = CallerOutput::utf8;
     }),
     host(Palette::ansi16, 300)},
    {"caller_colours_asked", with(caller("xterm"), [](OutputInputs& in) {
       in.colors = ColorDepth::c256;
     }),
     host(Palette::fixed256, 300)},
    {"caller_ascii_drop_file", with(caller("xterm"), [](OutputInputs& in) {
       in.plain = in.ascii = true;
     }),
     lines(true, true, KeyInput::cp437, 300)},
    // A terminal whose TERM cannot place the cursor reads lines, unless the screen is asked for.
    {"term_dumb", at_terminal("dumb"), dumb_lines()},
    {"term_unset", at_terminal(nullptr), dumb_lines()},
    {"term_empty", at_terminal(""), dumb_lines()},
    {"term_dumb_in_a_c_locale", with(at_terminal("dumb"), [](OutputInputs& in) { in.lang = "C"; }),
     dumb_lines(true)},
    {"term_dumb_plain_asked_says_nothing", with(at_terminal("dumb"), [](OutputInputs& in) {
       in.plain = true;
     }),
     lines(false, false, KeyInput::utf8, 25)},
    {"term_dumb_colors_asked", with(at_terminal("dumb"), [](OutputInputs& in) {
       in.colors = ColorDepth::c16;
     }),
     host(Palette::ansi16)},
    {"term_dumb_cp437_asked", with(at_terminal("dumb"), [](OutputInputs& in) {
       in.force_cp437 = true;
     }),
     stream(25)},
    {"term_dumb_into_a_pipe", {.term = "dumb"}, stream(300)},
    {"term_dumb_remote", with(at_terminal("dumb"), [](OutputInputs& in) { in.remote = true; }),
     stream(25, true)},
};

class OutputChoiceTable : public ::testing::TestWithParam<Case> {};

TEST_P(OutputChoiceTable, PathColoursLineEndsAndKeys) {
  const Case& c = GetParam();
  const OutputChoice got = console::choose_output(c.in);
  EXPECT_EQ(got.path, c.want.path);
  EXPECT_EQ(got.palette, c.want.palette);
  EXPECT_EQ(got.background_erase, c.want.background_erase);
  EXPECT_EQ(got.glyphs, c.want.glyphs);
  EXPECT_EQ(got.ascii, c.want.ascii);
  EXPECT_EQ(got.crlf, c.want.crlf);
  EXPECT_EQ(got.bells, c.want.bells);
  EXPECT_EQ(got.keys, c.want.keys);
  EXPECT_EQ(got.escape_ms, c.want.escape_ms);
  EXPECT_EQ(got.notice, c.want.notice);
  EXPECT_EQ(got, c.want);
}

// Gives names like Rows/OutputChoiceTable.PathColoursLineEndsAndKeys/no_color, so a single row can
// be run with a filter.
INSTANTIATE_TEST_SUITE_P(Rows, OutputChoiceTable, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Terminal names by family, in any case: the BBS terminal programs' and today's terminals'.
TEST(TerminalKind, NamesByFamily) {
  // Near misses mark where a family name ends: st-256color and XTERM-KITTY match, with a hyphen
  // after the family name, but stx and xtermish don't.
  const std::pair<const char*, TerminalKind> kNames[] = {
      {"ansi", TerminalKind::ansi_bbs},          {"ANSI-BBS", TerminalKind::ansi_bbs},
      {"pcansi", TerminalKind::ansi_bbs},        {"SyncTERM", TerminalKind::ansi_bbs},
      {"ansi-256color", TerminalKind::ansi_bbs}, {"xterm", TerminalKind::xterm_like},
      {"xterm-256color", TerminalKind::xterm_like}, {"XTERM-KITTY", TerminalKind::xterm_like},
      {"screen.xterm-256color", TerminalKind::xterm_like},
      {"rxvt-unicode-256color", TerminalKind::xterm_like}, {"linux", TerminalKind::xterm_like},
      {"vt220", TerminalKind::xterm_like},       {"putty", TerminalKind::xterm_like},
      {"alacritty", TerminalKind::xterm_like},   {"st-256color", TerminalKind::xterm_like},
      {"xtermish", TerminalKind::unknown},       {"stx", TerminalKind::unknown},
      {"dumb", TerminalKind::unknown},           {"", TerminalKind::unknown},
      {"wyse60", TerminalKind::unknown},
  };
  // The name is added to the message because all entries fail at this same line.
  for (const auto& [name, kind] : kNames) EXPECT_EQ(console::terminal_kind(name), kind) << name;
}

TEST(OutputChoice, UTF8OnlyWhereTheLocaleTakesIt) {
  struct LocaleCase {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  };
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, true},          // nothing set: as the colour screen
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
      {nullptr, nullptr, "C", false},
      {"POSIX", nullptr, "en_US.UTF-8", false},   // LC_ALL comes first
      {"", "en_GB.UTF-8", "C", true},             // an empty one is not set
      {nullptr, "C", "en_US.UTF-8", false},
  };
  for (const LocaleCase& c : cases)
    EXPECT_EQ(console::utf8_locale(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
}

}  // namespace
