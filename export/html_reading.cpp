// The reading form of a page of text.
#include "export/html_reading.h"

#include <algorithm>

#include "export/html_writer.h"

namespace exporter {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The first and one past the last column (0-based) of row `row` that show something: a glyph,
// or with `backgrounds` a coloured blank.
std::pair<int, int> extent(const console::ScreenModel& s, int row, bool backgrounds) {
  int first = console::kCols, end = 0;
  for (int col = 1; col <= console::kCols; ++col) {
    const auto& c = s.cell(row, col);
    bool shows = (c.ch != ' ' && c.ch != 0) || (backgrounds && (c.attr & 0x70));
    if (!shows) continue;
    first = std::min(first, col - 1);
    end = col;
  }
  return {std::min(first, end), end};
}

// Columns [from, to) of a row as text in its colours: each run of one colour a <span> of its
// classes (the foreground's, and with `backgrounds` the background's).
std::string cells(const console::ScreenModel& s, int row, int from, int to, bool backgrounds) {
  std::string out;
  auto classes = [&](uint8_t attr) {
    std::string c;
    if ((attr & 0x0F) != (console::kDefaultAttr & 0x0F)) c += std::string("f") + kHex[attr & 15];
    if (backgrounds && (attr & 0x70)) c += std::string(c.empty() ? "" : " ") + "b" + kHex[(attr >> 4) & 7];
    return c;
  };
  for (int col = from; col < to;) {
    std::string cls = classes(s.cell(row, col + 1).attr);
    int end = col + 1;
    while (end < to && classes(s.cell(row, end + 1).attr) == cls) ++end;
    std::string text;
    for (int c = col; c < end; ++c) text += html_glyph(s.cell(row, c + 1).ch);
    out += cls.empty() ? text : "<span class=\"" + cls + "\">" + text + "</span>";
    col = end;
  }
  return out;
}

// A row's text from its first glyph to its last, and how far in it starts.
std::string words(const console::ScreenModel& s, int row, int* indent = nullptr) {
  auto [first, end] = extent(s, row, false);
  if (indent) *indent = first;
  return cells(s, row, first, end, false);
}

std::string indent_style(int indent, int first = 0) {
  std::string out;
  if (indent) out += "--i:" + std::to_string(indent) + ";";
  if (first != indent) out += "--h:" + std::to_string(first - indent) + ";";
  return out.empty() ? "" : " style=\"" + out + "\"";
}

}  // namespace

std::string html_reading(const console::ScreenModel& screen, std::string_view marks) {
  std::string out;
  int rows = std::min(static_cast<int>(marks.size()), console::kRows);
  auto mark = [&](int row) { return row <= rows ? marks[static_cast<size_t>(row - 1)] : ' '; };
  for (int row = 1; row <= rows;) {
    char m = mark(row);
    int end = row + 1;
    if (m == 'P' || m == 'p') {
      while (mark(end) == 'p') ++end;
      int first = 0, indent = 0;
      std::string text = words(screen, row, &first);
      indent = first;
      for (int r = row + 1; r < end; ++r) text += " " + words(screen, r, r == row + 1 ? &indent : nullptr);
      out += "<p" + indent_style(indent, first) + ">" + text + "</p>\n";
    } else if (m == 'L') {
      out += "<p class=\"l\">";
      for (end = row; mark(end) == 'L'; ++end) {
        int indent = 0;
        std::string text = words(screen, end, &indent);
        out += "<span" + indent_style(indent, indent) + ">" + text + "</span>";
      }
      out += "</p>\n";
    } else if (m == 'F') {
      while (mark(end) == 'F') ++end;
      int from = console::kCols, to = 0;
      for (int r = row; r < end; ++r) {
        auto [first, last] = extent(screen, r, true);
        if (last > first) from = std::min(from, first);
        to = std::max(to, last);
      }
      from = std::min(from, to);
      // A block wider than a narrow page scrolls in its box, which the keyboard can then reach.
      out += std::string("<pre class=\"f\"") + (to - from > 28 ? " tabindex=\"0\"" : "") + ">";
      for (int r = row; r < end; ++r) out += cells(screen, r, from, to, true) + "\n";
      out += "</pre>\n";
    } else if (m == 'C') {
      out += "<p class=\"c\">" + words(screen, row) + "</p>\n";
    } else if (m == 'H') {
      out += "<h3>" + words(screen, row) + "</h3>\n";
    } else if (m == 'R') {
      out += "<hr>\n";
    }
    row = end;
  }
  return out;
}

}  // namespace exporter
