// UTF-8 source text to CP437, and savable articles cut into pages.
#include "issue/compiler/text.h"

#include <cstdio>

#include "console/cp437.h"

namespace content {
namespace {

std::string hex_code_point(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

std::string utf8_to_cp437(std::string_view utf8, std::string_view where, int line,
                          Diagnostics& diags, bool allow_controls, int first_column) {
  std::string out;
  // Each character becomes at most one byte, so the result cannot be longer than the source.
  out.reserve(utf8.size());
  int column = first_column;
  while (!utf8.empty()) {
    auto decoded = console::utf8_decode(utf8);
    if (!decoded) {
      diags.error(where, line, "column " + std::to_string(column) + ": not valid UTF-8");
      // Skipping a single byte lets decoding pick up again at the next valid character; the bad
      // byte counts as one column.
      utf8.remove_prefix(1);
      ++column;
      continue;
    }
    utf8.remove_prefix(decoded->length);
    char32_t cp = decoded->cp;
    if ((cp < 32 || cp == 127) && !allow_controls) {
      diags.error(where, line,
                  "column " + std::to_string(column) + ": control character " + hex_code_point(cp));
    } else if (auto b = console::unicode_to_cp437(cp)) {
      out += static_cast<char>(*b);
    } else {
      std::string glyph;
      console::utf8_append(glyph, cp);
      diags.error(where, line,
                  "column " + std::to_string(column) + ": '" + glyph + "' (" + hex_code_point(cp) +
                      ") has no code page 437 form");
    }
    // Rejected characters count too, so later columns still match the source line.
    ++column;
  }
  return out;
}

// The lines are views into `text`, which must outlive them. "a\nb" and "a\nb\n" both give two
// lines and differ in ends_with_lf; empty text gives none.
SourceLines split_lines(std::string_view text) {
  SourceLines result;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      result.lines.push_back(text);
      result.ends_with_lf = false;
      break;
    }
    result.lines.push_back(text.substr(0, lf));
    text.remove_prefix(lf + 1);
  }
  return result;
}

int utf8_width(std::string_view utf8) {
  int width = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

// Fills pages greedily and keeps a line's rows together. After 21 one-row lines, a line of two
// rows would make 23, over the 22 allowed, so it opens the next page.
std::vector<size_t> page_starts(const std::vector<int>& widths) {
  std::vector<size_t> starts;
  int rows = kPageLines;  // as if a full page stood before the first line
  for (size_t i = 0; i < widths.size(); ++i) {
    int r = line_rows(widths[i]);
    if (rows + r > kPageLines) {
      starts.push_back(i);
      rows = 0;
    }
    rows += r;
  }
  return starts;
}

// Counting characters in the UTF-8 gives the width the line will have in CP437, provided all of
// them convert.
std::vector<size_t> page_starts(const std::vector<std::string_view>& utf8_lines) {
  std::vector<int> widths;
  widths.reserve(utf8_lines.size());
  for (std::string_view l : utf8_lines) widths.push_back(utf8_width(l));
  return page_starts(widths);
}

ArticleText cut_article(std::string_view where, std::string_view utf8, Diagnostics& diags) {
  ArticleText article;
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);  // a byte-order mark says nothing
  SourceLines source = split_lines(utf8);
  article.line_count = static_cast<int>(source.lines.size());
  if (source.lines.empty()) {
    diags.error(where, 0, "the article is empty");
    // Even an empty article gets one page, holding just the clear, so the result has a page to
    // show.
    article.pages.emplace_back(kClear);
    return article;
  }
  std::vector<size_t> starts = page_starts(source.lines);
  size_t next_page = 0;
  for (size_t i = 0; i < source.lines.size(); ++i) {
    int line = static_cast<int>(i) + 1;
    // Glyphs whose CP437 byte is a control byte (a diamond, say) come through here and are
    // reported by check_article_pages.
    std::string bytes = utf8_to_cp437(source.lines[i], where, line, diags);
    int width = static_cast<int>(bytes.size());
    if (width > article.widest) article.widest = width;
    if (width >= kLineColumns) article.long_lines.push_back({line, width});
    if (next_page < starts.size() && starts[next_page] == i) {
      article.pages.emplace_back(kClear);
      ++next_page;
    }
    article.pages.back() += bytes;
    if (i + 1 < source.lines.size() || source.ends_with_lf) article.pages.back() += '\n';
    article.row_count += line_rows(width);
  }
  return article;
}

void check_line_widths(std::string_view where, const ArticleText& article, int allowed_width,
                       Diagnostics& diags) {
  int allowed_seen = 0;
  for (const auto& l : article.long_lines) {
    // One line of exactly the allowed width is excused; a second one is reported like any other.
    // An allowed width of 0 excuses nothing.
    if (l.width == allowed_width && allowed_seen == 0) {
      ++allowed_seen;
      continue;
    }
    diags.error(where, l.line,
                "line of " + std::to_string(l.width) + " characters (lines must be under 80" +
                    (allowed_width ? ", but for this file's one line of " +
                                         std::to_string(allowed_width) + ")"
                                   : ")"));
  }
  // An allowance that no line uses is an error too, which keeps the catalogue in step with the
  // text.
  if (allowed_width && allowed_seen == 0)
    diags.error(where, 0,
                "the catalogue says this article holds the issue's line of " +
                    std::to_string(allowed_width) + " characters, and it has none");
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

int page_line_count(std::string_view page) {
  if (page.starts_with(kClear)) page.remove_prefix(kClear.size());
  int lines = 0;
  for (char c : page)
    if (c == '\n') ++lines;
  // A last line without a line feed counts as well: "a\nb" and "a\nb\n" are both two lines.
  if (!page.empty() && page.back() != '\n') ++lines;
  return lines;
}

int page_row_count(std::string_view page) {
  if (page.starts_with(kClear)) page.remove_prefix(kClear.size());
  int rows = 0;
  while (!page.empty()) {
    size_t lf = page.find('\n');
    std::string_view line = page.substr(0, lf);
    // After the clear is removed, bytes equal columns, so the length tells how many rows the line
    // wraps over.
    rows += line_rows(static_cast<int>(line.size()));
    if (lf == std::string_view::npos) break;
    page.remove_prefix(lf + 1);
  }
  return rows;
}

namespace {

// The rows the first line of a page takes.
int first_line_rows(std::string_view page) {
  if (page.starts_with(kClear)) page.remove_prefix(kClear.size());
  return line_rows(static_cast<int>(page.substr(0, page.find('\n')).size()));
}

}  // namespace

void check_article_pages(std::string_view where, const std::vector<std::string>& pages,
                         Diagnostics& diags) {
  if (pages.empty()) diags.error(where, 0, "an article needs at least one page");
  // Runs on across pages without a restart, since the pages together hold the source's line feeds
  // in order.
  int line = 1;  // the source line of the byte looked at
  for (size_t p = 0; p < pages.size(); ++p) {
    std::string_view page = pages[p];
    std::string page_name = "page " + std::to_string(p + 1);
    if (!page.starts_with(kClear)) {
      diags.error(where, 0, page_name + " does not begin with a screen clear");
    } else {
      // With the opening clear out of the way, any ESC still found in the page is an error.
      page.remove_prefix(kClear.size());
    }
    for (char c : page) {
      auto b = static_cast<uint8_t>(c);
      if (b == '\n') {
        ++line;
      } else if (b == 27) {
        diags.error(where, line, page_name + ": an escape sequence in a savable article");
      } else if (b < 32 && b != 4 && b != 15) {  // the diamond and the sun are glyphs
        diags.error(where, line,
                    page_name + ": control byte " + std::to_string(b) + " in a savable article");
      }
    }
    // The whole page is passed, since both counters strip the clear themselves.
    int rows = page_row_count(pages[p]);
    int lines = page_line_count(pages[p]);
    std::string held = page_name + " holds " + std::to_string(lines) + " lines";
    if (rows != lines) held += " on " + std::to_string(rows) + " rows";
    // A page must also be full unless it is the last. With 20 rows and a one-row line next, 21
    // would still fit, so it is reported; with 21 rows and a two-row line next, 23 would not, so
    // it passes.
    if (rows > kPageLines)
      diags.error(where, 0,
                  held + ", over 22: the page prompt would scroll its first line off the screen");
    else if (p + 1 < pages.size() && rows + first_line_rows(pages[p + 1]) <= kPageLines)
      diags.error(where, 0, held + "; every page but the last takes 22 rows, or 21 when the next opens with a line that takes two");
  }
}

}  // namespace content
