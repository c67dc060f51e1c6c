// Pictures: the .pic markup turned into CP437 bytes with ANSI sequences.
#include "issue/compiler/picture.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "console/dos.h"
#include "issue/compiler/text.h"

namespace content {
namespace {

// True when `bytes` hold ESC[2J before anything but colour changes.
bool clears_before_drawing(std::string_view bytes) {
  // Each pass strips one colour sequence from the front, so ESC[0;31m followed by ESC[2J passes,
  // while a letter, a line feed or a cursor move ahead of the clear ends the search with false.
  while (bytes.starts_with("\x1B[")) {
    size_t end = bytes.find_first_not_of("0123456789;", 2);
    if (end == std::string_view::npos) return false;
    std::string_view seq = bytes.substr(0, end + 1);
    if (seq == "\x1B[2J") return true;
    if (bytes[end] != 'm') return false;
    bytes.remove_prefix(end + 1);
  }
  return false;
}

using console::dos::kAnsiColour;

// A whole non-negative decimal number, or nothing.
std::optional<int> parse_number(std::string_view s) {
  s = trim(s);
  // Six characters at most keep the value well inside an int, so from_chars cannot overflow here.
  if (s.empty() || s.size() > 6) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The number must use up the whole string: "12a" stops at the 'a' and gives nothing.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Turns one tag's inside into bytes; reports a malformed tag.
class TagCompiler {
 public:
  TagCompiler(std::string_view where, int line, int column, Diagnostics& diags)
      : where_(where), line_(line), column_(column), diags_(diags) {}

  std::string compile(std::string_view tag) {
    // The name runs to the first space, or takes the whole tag when there is none: "up 5" splits
    // into "up" and "5", while "cls" leaves the argument empty.
    std::string_view name = tag.substr(0, tag.find(' '));
    std::string_view arg = name.size() < tag.size() ? tag.substr(name.size() + 1) : "";
    // Tags without an argument are compared whole, so "{cls }" with a stray space falls through to
    // the unknown-tag error.
    if (tag == "cls") return "\x1B[2J";
    if (tag == "s") return "\x1B[s";
    if (tag == "u") return "\x1B[u";
    if (tag.starts_with("@")) return position(tag.substr(1));
    if (name == "c") return colours(trim(arg));
    if (name == "m") return raw_sgr(trim(arg));
    if (name == "up") return move(arg, 'A');
    if (name == "down") return move(arg, 'B');
    if (name == "right") return move(arg, 'C');
    if (name == "left") return move(arg, 'D');
    if (name == "rep") return repeat(arg);
    if (name == "say") return fail("{say TEXT} stands on a line of its own");
    return fail("unknown tag {" + std::string(tag) + "}");
  }

 private:
  // The empty result adds no bytes and lets compile_line go on, so one run can report several
  // mistakes.
  std::string fail(const std::string& message) {
    diags_.error(where_, line_, "column " + std::to_string(column_) + ": " + message);
    return {};
  }

  std::string position(std::string_view arg) {
    size_t comma = arg.find(',');
    auto row = parse_number(arg.substr(0, comma));
    auto col = comma == std::string_view::npos ? std::nullopt : parse_number(arg.substr(comma + 1));
    if (!row || !col) return fail("{@R,C} needs a row and a column");
    if (*row < 1 || *row > 25 || *col < 1 || *col > 80)
      return fail("{@" + std::to_string(*row) + "," + std::to_string(*col) +
                  "} is off the 80x25 screen");
    return "\x1B[" + std::to_string(*row) + ";" + std::to_string(*col) + "H";
  }

  std::string colours(std::string_view arg) {
    // The blink star comes off before the numbers are parsed. "14/1*" gives foreground 14,
    // background 1 and blink, packed below as 14 | 0x10 | 0x80 = 0x9E.
    bool blink = arg.ends_with("*");
    if (blink) arg.remove_suffix(1);
    size_t slash = arg.find('/');
    // -1 for a number missing or malformed (value_or also keeps GCC 12 from seeing an
    // uninitialised optional where there is none).
    int fg = parse_number(arg.substr(0, slash)).value_or(-1);
    int bg = slash == std::string_view::npos ? -1 : parse_number(arg.substr(slash + 1)).value_or(-1);
    // The background stops at 7 because it has three bits in the attribute; the bit above them is
    // blink.
    if (fg < 0 || bg < 0 || fg > 15 || bg > 7)
      return fail("{c F/B} needs a foreground 0-15 and a background 0-7");
    return sgr_for_attr(static_cast<uint8_t>(fg | (bg << 4) | (blink ? 0x80 : 0)));
  }

  std::string raw_sgr(std::string_view arg) {
    for (char c : arg)
      if (!(c >= '0' && c <= '9') && c != ';') return fail("{m P} takes digits and ';' only");
    return "\x1B[" + std::string(arg) + "m";
  }

  std::string move(std::string_view arg, char final_byte) {
    auto n = parse_number(arg);
    if (!n || *n < 1 || *n > 80) return fail("a cursor move needs a count of 1 to 80");
    return "\x1B[" + std::to_string(*n) + final_byte;
  }

  std::string repeat(std::string_view arg) {
    // Everything after the first space is the text, its own spaces included: "{rep 3 - }" gives "-
    // - - ".
    size_t space = arg.find(' ');
    auto n = parse_number(arg.substr(0, space));
    if (!n || space == std::string_view::npos || space + 1 >= arg.size() || *n < 1 || *n > 2000)
      return fail("{rep N TEXT} needs a count of 1 to 2000 and some text");
    // Converted once, ahead of the loop, so that a bad character is reported once and not N times.
    std::string once = utf8_to_cp437(arg.substr(space + 1), where_, line_, diags_);
    std::string out;
    for (int i = 0; i < *n; ++i) out += once;
    return out;
  }

  std::string_view where_;
  int line_;
  int column_;
  Diagnostics& diags_;
};

// Number of code points in `s` (for column numbers in messages).
int columns_in(std::string_view s) {
  int n = 0;
  for (char c : s)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The words of a line that is one {say TEXT} tag and nothing else, or nothing.
std::optional<std::string_view> spoken_line(std::string_view text) {
  std::string_view line = trim(text);
  // The first '}' must also be the last character. "{say A} B" is therefore left to compile_line,
  // where the tag compiler reports it.
  if (!line.starts_with("{say") || line.find('}') != line.size() - 1) return std::nullopt;
  std::string_view inside = line.substr(4, line.size() - 5);
  // Keeps a longer name such as "{sayings}" from passing as {say}.
  if (!inside.empty() && inside[0] != ' ') return std::nullopt;
  return trim(inside);
}

}  // namespace

std::string sgr_for_attr(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  // The reset comes first so that brightness or blink left by an earlier sequence does not carry
  // over.
  std::string out = "\x1B[0;";
  if (fg > 7) out += "1;";
  if (attr & 0x80) out += "5;";
  // DOS and ANSI number the base colours differently (blue is 1 in DOS, 4 in ANSI), hence the
  // table. Brightness was handled above, so foreground 14 looks up colour 6.
  out += "3" + std::to_string(kAnsiColour[fg & 7]) + ";4" + std::to_string(kAnsiColour[bg]) + "m";
  return out;
}

namespace {

// Appends `bytes`, drawn from source line `line`.
void emit(Picture& pic, std::string_view bytes, int line) {
  // Both members grow by the same count, which keeps line_of[i] the source line of bytes[i].
  // Anything that adds bytes must add as many lines.
  pic.bytes += bytes;
  pic.line_of.insert(pic.line_of.end(), bytes.size(), line);
}

// Draws one source line of text and tags (its line end left to the caller).
void compile_line(std::string_view text, std::string_view where, int line, Diagnostics& diags,
                  Picture& pic) {
  // Counts characters for the messages, while `text` itself is cut by bytes.
  int column = 1;
  while (!text.empty()) {
    size_t brace = text.find('{');
    std::string_view plain = text.substr(0, brace);
    if (!plain.empty()) {
      emit(pic, utf8_to_cp437(plain, where, line, diags, false, column), line);
      column += columns_in(plain);
      text.remove_prefix(plain.size());
    }
    if (text.empty()) break;
    // text starts with '{'
    if (text.starts_with("{{")) {
      emit(pic, "{", line);
      text.remove_prefix(2);
      column += 2;
      continue;
    }
    size_t close = text.find('}');
    if (close == std::string_view::npos) {
      diags.error(where, line, "column " + std::to_string(column) + ": '{' without its '}'");
      break;
    }
    // The tag goes in without its braces: for "{cls}" the '}' is at 4, and three characters from 1
    // are "cls".
    std::string_view tag = text.substr(1, close - 1);
    emit(pic, TagCompiler(where, line, column, diags).compile(tag), line);
    column += columns_in(text.substr(0, close + 1));
    text.remove_prefix(close + 1);
  }
}

}  // namespace

Picture compile_picture(std::string_view where, std::string_view utf8, Diagnostics& diags) {
  Picture pic;
  // A byte-order mark left in place would hide a "%%" or a {say} at the start of the first line.
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  SourceLines source = split_lines(utf8);
  for (size_t i = 0; i < source.lines.size(); ++i) {
    int line = static_cast<int>(i) + 1;
    std::string_view text = source.lines[i];
    // A comment line leaves nothing behind, not even a line end, but still counts in the line
    // numbers.
    if (text.starts_with("%%")) continue;
    if (std::optional<std::string_view> words = spoken_line(text)) {
      if (words->empty()) diags.error(where, line, "{say TEXT} needs some text");
      // The line feed goes between spoken lines, so there is none after the last.
      if (!pic.spoken.empty()) pic.spoken += '\n';
      pic.spoken += utf8_to_cp437(*words, where, line, diags);
      continue;
    }
    bool has_line_end = i + 1 < source.lines.size() || source.ends_with_lf;
    // A closing backslash joins the next line on: "ab\" followed by "cd" draws "abcd" on one row.
    if (text.ends_with("\\")) {
      text.remove_suffix(1);
      has_line_end = false;
    }
    compile_line(text, where, line, diags, pic);
    if (has_line_end) emit(pic, "\n", line);
  }
  // A picture clears the screen before it draws (colours may come first, so that the cleared
  // screen takes them).
  if (!clears_before_drawing(pic.bytes))
    diags.error(where, 1, "the picture draws before it clears the screen (start with {cls})");
  // Every screen begins with a clear; "{c F/B}{cls}" thus becomes clear, colours, clear.
  if (!pic.bytes.starts_with("\x1B[2J")) {
    // The clear is four bytes, so four line entries go in with it to keep the two in step. They
    // take the line of the first byte, or 1 when nothing was drawn.
    pic.bytes.insert(0, "\x1B[2J");
    pic.line_of.insert(pic.line_of.begin(), 4, pic.line_of.empty() ? 1 : pic.line_of.front());
  }
  return pic;
}

}  // namespace content
