// The web edition's screens as grids of text.
#include "edition/html_grid.h"

#include <algorithm>

#include "edition/html_text.h"
#include "issue/search_index.h"

namespace edition {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// The classes of an attribute's foreground (f0-ff, and k for blink) and of its background (b0-b7).
std::string fg_class(uint8_t attr) {
  std::string c = "f";
  c += kHex[attr & 15];
  if (attr & 0x80) c += " k";
  return c;
}
std::string bg_class(uint8_t attr) { return std::string("b") + kHex[(attr >> 4) & 7]; }

}  // namespace

std::string row_bytes(const console::ScreenModel& s, int row) {
  std::string out;
  for (int col = 1; col <= console::kCols; ++col) out += static_cast<char>(s.cell(row, col).ch);
  return out;
}

bool find_label(const console::ScreenModel& s, const std::string& start, CellLink& where) {
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text = row_bytes(s, row);
    size_t at = text.find(start);
    if (at == std::string::npos) continue;
    size_t end = at + start.size();
    while (end < text.size()) {
      auto b = static_cast<uint8_t>(text[end]);
      if (b < 0x20 || b > 0x7E) break;
      if (b == ' ' && (end + 1 >= text.size() || text[end + 1] == ' ')) break;
      ++end;
    }
    where.row = row;
    where.first = static_cast<int>(at) + 1;
    where.last = static_cast<int>(end);
    return true;
  }
  return false;
}

bool has_links(const std::vector<CellLink>& links) {
  return std::any_of(links.begin(), links.end(), [](const CellLink& l) { return !l.href.empty(); });
}

void inactive_runs(const console::ScreenModel& s, std::vector<CellLink>& out) {
  auto grey = [&](int row, int col) { return (s.cell(row, col).attr & 0x0F) == 8; };
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols;) {
      if (!grey(row, col)) { ++col; continue; }
      int end = col;
      bool letters = false;
      for (; end <= console::kCols && grey(row, end); ++end) {
        uint8_t ch = s.cell(row, end).ch;
        letters = letters || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
      }
      bool taken = std::any_of(out.begin(), out.end(), [&](const CellLink& l) {
        return l.row == row && l.first < end && col <= l.last;
      });
      if (letters && !taken) out.push_back({row, col, end - 1, "", "off", true});
      col = end;
    }
  }
}

std::string html_grid(const console::ScreenModel& screen, const std::vector<CellLink>& links,
                      std::string_view id, std::string_view label) {
  bool picture = !label.empty();
  bool linked = has_links(links);
  // A picture with links is hidden from speech as a whole (its links are in the lists of the
  // page), its words said before it; one without is an image of its words.
  std::string out = picture && linked ? "<p class=\"sr\">" + html_escape(label) + "</p>\n" : "";
  out += "<pre class=\"screen\"";
  if (!id.empty()) out += " id=\"" + std::string(id) + "\"";
  if (picture && linked) out += " aria-hidden=\"true\"";
  else if (picture) out += " role=\"img\" aria-label=\"" + html_escape(label) + "\"";
  out += ">";
  bool hide_rows = picture && !linked;
  auto attr = [&](int row, int col) { return screen.cell(row, col).attr; };
  for (int row = 1; row <= console::kRows; ++row) {
    if (hide_rows) out += "<span aria-hidden=\"true\">";
    // A background run is one element, so that no seam shows inside a field of one colour; the
    // links and the foreground runs sit inside it.
    for (int col = 1; col <= console::kCols;) {
      int bg = (attr(row, col) >> 4) & 7, bg_end = col;
      while (bg_end < console::kCols && ((attr(row, bg_end + 1) >> 4) & 7) == bg) ++bg_end;
      if (bg != 0) out += "<span class=\"" + bg_class(attr(row, col)) + "\">";
      for (int c = col; c <= bg_end;) {
        const CellLink* on = nullptr;
        int seg_end = bg_end;
        for (const CellLink& l : links) {
          if (l.row != row) continue;
          if (l.first <= c && c <= l.last) on = &l;
          else if (l.first > c) seg_end = std::min(seg_end, l.first - 1);
        }
        if (on) {
          seg_end = std::min(on->last, bg_end);
          // In a picture the links are left out of the tab order: the lists under it hold them.
          out += on->href.empty() ? "<span class=\"" + on->cls + "\"" +
                                        (on->inactive ? " aria-disabled=\"true\"" : "") + ">"
                 : "<a href=\"" + html_escape(on->href) + "\"" +
                       (picture ? " tabindex=\"-1\"" : "") + ">";
        }
        for (int f = c; f <= seg_end;) {
          uint8_t fg = attr(row, f) & 0x8F;
          int f_end = f;
          while (f_end < seg_end && (attr(row, f_end + 1) & 0x8F) == fg) ++f_end;
          bool plain = fg == console::kDefaultAttr;
          if (!plain) out += "<span class=\"" + fg_class(fg) + "\">";
          for (int x = f; x <= f_end; ++x) out += html_glyph(screen.cell(row, x).ch);
          if (!plain) out += "</span>";
          f = f_end + 1;
        }
        if (on) out += on->href.empty() ? "</span>" : "</a>";
        c = seg_end + 1;
      }
      if (bg != 0) out += "</span>";
      col = bg_end + 1;
    }
    if (hide_rows) out += "</span>";
    out += "\n";
  }
  return out + "</pre>\n";
}

std::string visible_text(const console::ScreenModel& screen) {
  std::string out;
  for (int row = 1; row <= console::kRows; ++row) {
    std::string line;
    for (int col = 1; col <= console::kCols; ++col) {
      auto b = screen.cell(row, col).ch;
      line += issue::is_text_byte(b) ? static_cast<char>(b) : ' ';
    }
    // Word by word: a run of signs without a letter or digit, three or more long, is a rule.
    for (size_t at = 0; at < line.size();) {
      size_t start = line.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      std::string word = line.substr(start, end - start);
      bool rule = word.size() >= 3 && std::none_of(word.begin(), word.end(), [](char c) {
                    return issue::is_word_byte(static_cast<uint8_t>(c));
                  });
      if (!rule) out += (out.empty() ? "" : " ") + word;
      at = end;
    }
  }
  return out;
}

}  // namespace edition
