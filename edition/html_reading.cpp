// The reading form of a page of text.
#include "edition/html_reading.h"

#include <algorithm>

#include "edition/html_text.h"

namespace edition {
namespace {

// Turns a page of text into HTML blocks that can reflow. page_rows first gives the rows, from the
// source's own lines or from the drawn screen, and html_reading then walks them beside the marks,
// one mark to a row, joining neighbouring rows into one block where the marks allow. The blocks
// get their text through cells, which writes the colour spans, and extent decides how much of a
// row is worth showing. Rows may differ in length, so cells past a row's end are read as blanks.
constexpr char kHex[] = "0123456789abcdef";

// The first and one past the last column (0-based) of `row` that show something: a glyph, or
// with `backgrounds` a coloured blank.
std::pair<int, int> extent(const CellRow& row, bool backgrounds) {
  // Starting from the row's size lets the first shown column win the min below. A row that shows
  // nothing ends with end 0, and the return then gives {0, 0}, an empty range.
  int first = static_cast<int>(row.size()), end = 0;
  for (int col = 0; col < static_cast<int>(row.size()); ++col) {
    const console::Cell& c = row[static_cast<size_t>(col)];
    bool shows = (c.ch != ' ' && c.ch != 0) || (backgrounds && (c.attr & 0x70));
    if (!shows) continue;
    first = std::min(first, col);
    end = col + 1;
  }
  return {std::min(first, end), end};
}

// A lasting object, so that at can return a reference for a column past the end of the row.
const console::Cell kBlank{};

const console::Cell& at(const CellRow& row, int col) {
  return col < static_cast<int>(row.size()) ? row[static_cast<size_t>(col)] : kBlank;
}

// Columns [from, to) of a row as text in its colours: each run of one colour a <span> of its
// classes (the foreground's, and with `backgrounds` the background's).
std::string cells(const CellRow& row, int from, int to, bool backgrounds) {
  std::string out;
  auto classes = [&](uint8_t attr) {
    std::string c;
    // The default foreground gets no class, so ordinary text needs no span. Attribute 0x1E gives
    // "fe b1" with backgrounds and "fe" without.
    if ((attr & 0x0F) != (console::kDefaultAttr & 0x0F)) c += std::string("f") + kHex[attr & 15];
    if (backgrounds && (attr & 0x70))
      c += std::string(c.empty() ? "" : " ") + "b" + kHex[(attr >> 4) & 7];
    return c;
  };
  for (int col = from; col < to;) {
    // Runs are compared by class string and not by attribute, so cells that differ only in a part
    // left out here still share one span.
    std::string cls = classes(at(row, col).attr);
    int end = col + 1;
    while (end < to && classes(at(row, end).attr) == cls) ++end;
    std::string text;
    for (int c = col; c < end; ++c) text += html_glyph(at(row, c).ch);
    out += cls.empty() ? text : "<span class=\"" + cls + "\">" + text + "</span>";
    col = end;
  }
  return out;
}

// A row's text from its first glyph to its last, and how far in it starts.
std::string words(const CellRow& row, int* indent = nullptr) {
  auto [first, end] = extent(row, false);
  if (indent) *indent = first;
  return cells(row, first, end, false);
}

std::string indent_style(int indent, int first = 0) {
  std::string out;
  if (indent) out += "--i:" + std::to_string(indent) + ";";
  // --h is the first line's offset from the rest and may be negative: a first line at column 5
  // over an indent of 2 gives "--i:2;--h:3;".
  if (first != indent) out += "--h:" + std::to_string(first - indent) + ";";
  return out.empty() ? "" : " style=\"" + out + "\"";
}

}  // namespace

std::vector<CellRow> page_rows(std::string_view source, const console::ScreenModel& shown) {
  std::vector<CellRow> out;
  constexpr std::string_view kClear = "\x1B[2J";
  // A second escape sequence means the source places or colours its text, so its bytes are no
  // longer plain lines and the drawn screen is used instead.
  if (source.starts_with(kClear) && source.find('\x1B', kClear.size()) == std::string_view::npos) {
    source.remove_prefix(kClear.size());
    while (!source.empty()) {
      size_t lf = source.find('\n');
      CellRow row;
      for (char c : source.substr(0, lf))
        row.push_back({static_cast<uint8_t>(c), console::kDefaultAttr});
      out.push_back(std::move(row));
      // A line feed at the very end adds no empty row, while an empty line between two others
      // does, which keeps rows and marks in step.
      if (lf == std::string_view::npos) break;
      source.remove_prefix(lf + 1);
    }
    return out;
  }
  for (int r = 1; r <= console::kRows; ++r) {
    CellRow row;
    for (int c = 1; c <= console::kCols; ++c) row.push_back(shown.cell(r, c));
    out.push_back(std::move(row));
  }
  return out;
}

std::string row_words(const CellRow& row) {
  auto [first, end] = extent(row, false);
  std::string out;
  for (int c = first; c < end; ++c) out += static_cast<char>(at(row, c).ch ? at(row, c).ch : ' ');
  return out;
}

std::string html_reading(const std::vector<CellRow>& lines, std::string_view marks) {
  std::string out;
  int rows = static_cast<int>(std::min(marks.size(), lines.size()));
  auto line = [&](int row) -> const CellRow& { return lines[static_cast<size_t>(row - 1)]; };
  // Rows are counted from 1 here. Past the last row the mark is a blank, which ends the run loops
  // below without a bounds check of their own.
  auto mark = [&](int row) { return row <= rows ? marks[static_cast<size_t>(row - 1)] : ' '; };
  for (int row = 1; row <= rows;) {
    char m = mark(row);
    int end = row + 1;
    if (m == 'P' || m == 'p') {
      while (mark(end) == 'p') ++end;
      int first = 0, indent = 0;
      std::string text = words(line(row), &first);
      // A paragraph of one line keeps its own indent; otherwise the second line sets it and the
      // first becomes the offset.
      indent = first;
      for (int r = row + 1; r < end; ++r)
        text += " " + words(line(r), r == row + 1 ? &indent : nullptr);
      out += "<p" + indent_style(indent, first) + ">" + text + "</p>\n";
    } else if (m == 'L') {
      out += "<p class=\"l\">";
      // Starts again at row, since this loop writes the first line as well as finding the end.
      for (end = row; mark(end) == 'L'; ++end) {
        int indent = 0;
        std::string text = words(line(end), &indent);
        out += "<span" + indent_style(indent, indent) + ">" + text + "</span>";
      }
      out += "</p>\n";
    } else if (m == 'F') {
      while (mark(end) == 'F') ++end;
      // Higher than any column a row of up to 81 cells can start at, so the first row that shows
      // something replaces it.
      int from = 81, to = 0;
      for (int r = row; r < end; ++r) {
        auto [first, last] = extent(line(r), true);
        if (last > first) from = std::min(from, first);
        to = std::max(to, last);
      }
      // When no row of the block shows anything, from is still 81 and to is 0; this makes the
      // range empty.
      from = std::min(from, to);
      // A block wider than a narrow page scrolls in its box, which the keyboard can then reach.
      out += std::string("<pre class=\"f\"") + (to - from > 28 ? " tabindex=\"0\"" : "") + ">";
      // The rows share one left edge, so the block loses its common margin but its columns stay
      // aligned.
      for (int r = row; r < end; ++r) out += cells(line(r), from, to, true) + "\n";
      out += "</pre>\n";
    } else if (m == 'C') {
      out += "<p class=\"c\">" + words(line(row)) + "</p>\n";
    } else if (m == 'H') {
      out += "<h3>" + words(line(row)) + "</h3>\n";
    } else if (m == 'R') {
      out += "<hr>\n";
    }
    // A row with another mark writes nothing, yet end is already row + 1, so the walk moves on.
    row = end;
  }
  return out;
}

}  // namespace edition
