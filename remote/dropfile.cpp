// The drop file layouts: DOOR32.SYS, DOOR.SYS and DORINFOn.DEF.
#include "remote/dropfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/ascii.h"
#include "platform/connection.h"
#include "remote/escaping.h"

namespace remote {
namespace {

// A drop file is a few hundred bytes; anything much larger is not one.
constexpr size_t kMaxSize = 64 * 1024;

// More time than any board gives is as good as none; it is cut to this so it stays a number.
constexpr int kMaxMinutes = 1'000'000;

int seconds_of(int minutes) { return std::min(minutes, kMaxMinutes) * 60; }

// A line of the file as a message may quote it: the board wrote the file, but a caller chose
// some of its text, and a message goes to a sysop's terminal or log.
std::string quoted(std::string_view text) { return hex_escaped(text); }

// The lines of `text` (LF or CR LF ends), each without its end and trailing blanks.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A whole line as a non-negative number.
std::optional<int> number(std::string_view line) {
  int value = 0;
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (error != std::errc() || end != line.data() + line.size() || value < 0) return std::nullopt;
  return value;
}

struct Layout {
  DropKind kind;
  const char* title;  // as boards spell it
  size_t lines;       // the lines we read (a file with fewer is cut short)
};

constexpr Layout kLayouts[] = {
    {DropKind::door32_sys, "DOOR32.SYS", 10},
    {DropKind::door_sys, "DOOR.SYS", 20},
    {DropKind::dorinfo_def, "DORINFO1.DEF", 12},
};

// The layout of `kind`.
const Layout& layout(DropKind kind) {
  for (const Layout& l : kLayouts)
    if (l.kind == kind) return l;
  return kLayouts[0];
}

// The layout the file's own name gives, if any.
std::optional<DropKind> kind_by_name(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string name = console::ascii_lower(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (name == "door32.sys") return DropKind::door32_sys;
  if (name == "door.sys") return DropKind::door_sys;
  if (name.size() >= 11 && name.substr(0, 7) == "dorinfo" && name.substr(name.size() - 4) == ".def")
    return DropKind::dorinfo_def;
  return std::nullopt;
}

// The layout a file's shape gives: DOOR.SYS opens with its port ("COM1:"), DORINFO has its port
// on line 4 ("COM1"), DOOR32.SYS opens with a comm type.
std::optional<DropKind> kind_by_shape(const std::vector<std::string_view>& l) {
  auto port = [](std::string_view s) { return s.size() >= 4 && console::ascii_lower(s.substr(0, 3)) == "com"; };
  if (!l.empty() && port(l[0]) && l[0].back() == ':') return DropKind::door_sys;
  if (l.size() >= 4 && port(l[3])) return DropKind::dorinfo_def;
  if (!l.empty() && number(l[0]) && *number(l[0]) <= 2) return DropKind::door32_sys;
  return std::nullopt;
}

// The most of a bad line a message quotes.
constexpr size_t kQuoted = 16;

// Reads the fields of one layout from its lines; false with `error` set when one is malformed.
// A message quotes the start of the bad line only when the file has the layout's shape and a
// field before it was read as one: a file that is no drop file at all (a link planted to a
// password file, say) is never quoted.
class Reader {
 public:
  Reader(const Layout& l, const std::vector<std::string_view>& lines, bool shaped,
         std::string& error)
      : layout_(l), lines_(lines), shaped_(shaped), error_(error) {}

  std::string_view text(size_t n) const { return lines_[n - 1]; }

  bool num(size_t n, const char* what, int& out) {
    auto v = number(text(n));
    if (!v) return fail(n, what);
    out = *v;
    ++read_;
    return true;
  }

  // Line `n` as a number, 0 when the file has no such line or it is not a number.
  int optional_num(size_t n) const {
    if (n > lines_.size()) return 0;
    return number(text(n)).value_or(0);
  }

  bool fail(size_t n, const char* what) {
    error_ = std::string(layout_.title) + " line " + std::to_string(n) + " should be " + what;
    if (shaped_ && read_ > 0) error_ += ", not \"" + quoted(text(n).substr(0, kQuoted)) + "\"";
    return false;
  }

 private:
  const Layout& layout_;
  const std::vector<std::string_view>& lines_;
  bool shaped_;
  int read_ = 0;  // fields read so far
  std::string& error_;
};

// DOOR32.SYS: comm type, handle, real name, handle, minutes left, emulation.
bool read_door32(Reader& r, DropFile& d) {
  if (!r.num(1, "the comm type (0 local, 1 serial, 2 telnet)", d.comm_type) || d.comm_type > 2)
    return r.fail(1, "the comm type (0 local, 1 serial, 2 telnet)");
  int minutes = 0, emulation = 0;
  if (!r.num(2, "the comm handle", d.handle) || !r.num(9, "the minutes left", minutes) ||
      !r.num(10, "the emulation (0 ASCII, 1 ANSI and up)", emulation))
    return false;
  d.real_name = r.text(6);
  d.alias = r.text(7);
  d.seconds_left = seconds_of(minutes);
  d.ansi = emulation != 0;
  d.node = r.optional_num(11);
  return true;
}

// DOOR.SYS: full name, seconds and minutes left, graphics.
bool read_door_sys(Reader& r, DropFile& d) {
  int seconds = 0, minutes = 0;
  if (!r.num(18, "the seconds left", seconds) || !r.num(19, "the minutes left", minutes))
    return false;
  // GR: ANSI graphics; NG: none; 7E: none, in 7 bits; RIP: graphics of its own, with ANSI.
  std::string graphics = console::ascii_lower(r.text(20));
  if (graphics != "gr" && graphics != "ng" && graphics != "7e" && graphics != "rip")
    return r.fail(20, "GR or NG (graphics or none)");
  d.real_name = r.text(10);
  d.seconds_left = seconds > 0 ? std::min(seconds, seconds_of(kMaxMinutes)) : seconds_of(minutes);
  d.ansi = graphics == "gr" || graphics == "rip";
  d.node = r.optional_num(4);
  return true;
}

// DORINFO1.DEF: first and last name, graphics, access level, minutes left.
bool read_dorinfo(Reader& r, DropFile& d) {
  int graphics = 0, level = 0, minutes = 0;
  if (!r.num(10, "the graphics (0 ASCII, 1 or 2 ANSI)", graphics) || graphics > 2)
    return r.fail(10, "the graphics (0 ASCII, 1 or 2 ANSI)");
  if (!r.num(11, "the access level", level) || !r.num(12, "the minutes left", minutes))
    return false;
  std::string first(r.text(7)), last(r.text(8));
  d.real_name = last.empty() ? first : first + " " + last;
  d.seconds_left = seconds_of(minutes);
  d.ansi = graphics != 0;
  return true;
}

}  // namespace

std::optional<DropFile> parse_drop_file(std::string_view file_name, std::string_view text,
                                        std::string& error) {
  std::vector<std::string_view> lines = lines_of(text);
  std::optional<DropKind> kind = kind_by_name(file_name);
  if (!kind) kind = kind_by_shape(lines);
  if (!kind) {
    error = "not a drop file this program knows (DOOR32.SYS, DOOR.SYS or DORINFO1.DEF)";
    return std::nullopt;
  }
  const Layout& l = layout(*kind);
  if (lines.size() < l.lines) {
    error = std::string(l.title) + " is cut short: " + std::to_string(lines.size()) +
            " lines, and it needs " + std::to_string(l.lines);
    return std::nullopt;
  }
  DropFile d;
  d.kind = *kind;
  Reader r(l, lines, kind_by_shape(lines) == kind, error);
  bool ok = *kind == DropKind::door32_sys ? read_door32(r, d)
            : *kind == DropKind::door_sys ? read_door_sys(r, d)
                                          : read_dorinfo(r, d);
  if (!ok) return std::nullopt;
  if (d.caller().empty()) {
    error = std::string(l.title) + " names no caller";
    return std::nullopt;
  }
  return d;
}

std::optional<DropFile> read_drop_file(const std::string& path, std::string& error) {
  // Not blocking on a FIFO, not reading a device: a regular file of a sane size. A symbolic link
  // as the last part of the path is followed only to a file that bears a drop file's own name
  // (as boards link a node's drop file), never to any other file.
  std::string text;
  auto drop_named = [](const std::string& target) { return kind_by_name(target).has_value(); };
  switch (platform::read_regular_file(path, kMaxSize, drop_named, text, error)) {
    case platform::FileRead::ok:
      return parse_drop_file(path, text, error);
    case platform::FileRead::not_regular:
      error = "not a regular file";
      break;
    case platform::FileRead::too_large:
      error = "too large for a drop file";
      break;
    case platform::FileRead::link_refused:
      error = "a symbolic link to a file that is not named as a drop file";
      break;
    case platform::FileRead::failed:
      break;
  }
  return std::nullopt;
}

}  // namespace remote
