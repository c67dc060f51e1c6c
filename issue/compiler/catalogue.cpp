// The catalogue of the issue: parsing and checking.
#include "issue/compiler/catalogue.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <set>

#include "issue/compiler/text.h"

namespace content {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Returns at least one field: an empty string gives one empty field, and 'a||b' gives a, an empty
// field and b. The fields are views into the text of s, so they last only as long as that text.
std::vector<std::string_view> split_fields(std::string_view s) {
  std::vector<std::string_view> fields;
  for (;;) {
    size_t bar = s.find('|');
    fields.push_back(trim(s.substr(0, bar)));
    if (bar == std::string_view::npos) break;
    s.remove_prefix(bar + 1);
  }
  return fields;
}

std::optional<int> parse_int(std::string_view s) {
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole field must be digits, with an optional minus sign: '12x', '+5' and an empty field
  // fail, as does a number too large for int. Zero and negatives pass, so callers check the range.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// "12 pages" or "1 page".
std::optional<int> parse_page_count(std::string_view s) {
  size_t space = s.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::string_view unit = trim(s.substr(space));
  if (unit != "pages" && unit != "page") return std::nullopt;
  return parse_int(s.substr(0, space));
}

bool is_key(std::string_view s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z'; }

bool is_id(std::string_view s) {
  if (s.empty() || !(s[0] >= 'a' && s[0] <= 'z')) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Reads one catalogue: run takes it line by line, record hands each line to the code for its
// keyword, and check_whole then tests what depends on several records. Mistakes go to diags_ and
// parsing goes on, so one run can report many. A record of the wrong shape is dropped; one with
// just an unknown option is kept.
class Parser {
 public:
  Parser(std::string_view where, Diagnostics& diags) : where_(where), diags_(diags) {}

  Catalogue run(std::string_view text) {
    SourceLines source = split_lines(text);
    for (size_t i = 0; i < source.lines.size(); ++i) {
      line_ = static_cast<int>(i) + 1;
      std::string_view l = trim(source.lines[i]);
      if (l.empty() || l.starts_with("#")) continue;
      size_t space = l.find(' ');
      std::string_view keyword = l.substr(0, space);
      std::string_view rest = space == std::string_view::npos ? "" : trim(l.substr(space));
      record(keyword, rest);
    }
    line_ = 0;
    check_whole();
    // cat_ is a member, so without the move it would be copied. The move empties the parser, which
    // therefore serves one run.
    return std::move(cat_);
  }

 private:
  void error(std::string message) { diags_.error(where_, line_, std::move(message)); }
  void error_at(int line, std::string message) { diags_.error(where_, line, std::move(message)); }

  void record(std::string_view keyword, std::string_view rest) {
    std::vector<std::string_view> f = split_fields(rest);
    if (keyword == "volume") {
      if (rest.empty()) return error("volume needs its text");
      // Takes rest rather than the split fields, so a bar in the text is kept. A second volume
      // record replaces the first.
      cat_.volume = std::string(rest);
    } else if (keyword == "screen") {
      screen(f);
    } else if (keyword == "entry") {
      entry(f);
    } else if (keyword == "rule") {
      if (!rest.empty()) return error("rule takes nothing after it");
      cat_.page_one.push_back({EntryKind::rule, 0, "", "", false, line_});
    } else if (keyword == "bulletin") {
      bulletin(f);
    } else if (keyword == "page") {
      if (current_bulletin_ < 0) return error("page outside a bulletin");
      if (rest.empty()) return error("page needs its picture file");
      cat_.bulletins[current_bulletin_].pages.emplace_back(rest);
      cat_.bulletins[current_bulletin_].page_lines.push_back(line_);
    } else if (keyword == "section" || keyword == "submenu") {
      section(f, keyword == "submenu");
    } else if (keyword == "item") {
      item(f);
    } else {
      error("unknown record '" + std::string(keyword) + "'");
    }
  }

  void screen(const std::vector<std::string_view>& f) {
    // Closes the open bulletin before the checks, so even a malformed screen record ends it and a
    // page line after it is refused.
    current_bulletin_ = -1;
    if (f.size() < 2 || f[0].empty() || f[1].empty()) return error("screen NAME | FILE [| animated]");
    FixedScreen s{std::string(f[0]), std::string(f[1]), false, line_};
    for (size_t i = 2; i < f.size(); ++i) {
      if (f[i] == "animated") s.animated = true;
      else error("unknown screen option '" + std::string(f[i]) + "'");
    }
    cat_.screens.push_back(std::move(s));
  }

  void entry(const std::vector<std::string_view>& f) {
    current_bulletin_ = -1;
    if (f.size() < 3 || !is_key(f[0]) || f[1].empty())
      return error("entry KEY | LABEL | bulletin ID, section ID or quit");
    // Starts as quit and changes when the third field names a bulletin or section. 'bulletin news'
    // splits into kind 'bulletin' and target 'news'; 'quit' has no blank, so kind is the whole
    // field and target stays empty.
    PageOneRow row{EntryKind::quit, f[0][0], std::string(f[1]), "", false, line_};
    std::string_view kind = f[2].substr(0, f[2].find(' '));
    std::string_view target = kind.size() < f[2].size() ? trim(f[2].substr(kind.size())) : "";
    if (kind == "bulletin" || kind == "section") {
      if (!is_id(target)) return error("entry needs the ID of its " + std::string(kind));
      row.kind = kind == "bulletin" ? EntryKind::bulletin : EntryKind::section;
      row.target = std::string(target);
    } else if (kind != "quit" || !target.empty()) {
      return error("an entry opens a bulletin ID, a section ID, or is quit");
    }
    for (size_t i = 3; i < f.size(); ++i) {
      if (f[i] == "cyan") row.cyan = true;
      else error("unknown entry option '" + std::string(f[i]) + "'");
    }
    if (row.label[0] != row.key)
      error("the label '" + row.label + "' must begin with its key " + std::string(1, row.key));
    cat_.page_one.push_back(std::move(row));
  }

  void bulletin(const std::vector<std::string_view>& f) {
    if (f.size() != 3 || !is_id(f[0]) || f[1].empty())
      return error("bulletin ID | TITLE | N pages");
    auto pages = parse_page_count(f[2]);
    if (!pages || *pages < 1) return error("a bulletin needs its page count, e.g. '5 pages'");
    cat_.bulletins.push_back({std::string(f[0]), std::string(f[1]), *pages, {}, {}, line_});
    // An index and not a pointer, because a later push_back may move the bulletins in memory. Page
    // records join this bulletin from here on.
    current_bulletin_ = static_cast<int>(cat_.bulletins.size()) - 1;
  }

  // Handles both keywords: only a submenu may give parent=ID, and it must. Here the ID is tested
  // for its form alone; whether it exists waits for check_whole, as the parent may come later in
  // the file.
  void section(const std::vector<std::string_view>& f, bool submenu) {
    current_bulletin_ = -1;
    if (f.size() < 2 || !is_id(f[0]) || f[1].empty())
      return error(submenu ? "submenu ID | NAME | parent=ID [| options]"
                           : "section ID | NAME [| options]");
    Section s;
    s.id = f[0];
    s.name = f[1];
    s.line = line_;
    for (size_t i = 2; i < f.size(); ++i) {
      std::string_view opt = f[i];
      if (opt == "newline") {
        s.newline = true;
      } else if (opt.starts_with("box=")) {
        auto col = parse_int(opt.substr(4));
        // A box of 37 columns may start at column 44 at the latest, where it ends on 44 + 36 = 80.
        if (!col || *col < 1 || *col + kBoxWidth - 1 > 80)
          error("box=COLUMN must leave the 37-column box on the screen");
        else
          s.box_column = *col;
      } else if (opt.starts_with("return=") && opt.size() > 7) {
        // 'return=' is 7 characters and the condition asks for more, so the label has a first
        // character to test.
        s.return_label = opt.substr(7);
        if (s.return_label[0] != 'R') error("the return label must begin with R");
      } else if (submenu && opt.starts_with("parent=") && is_id(opt.substr(7))) {
        s.parent = opt.substr(7);
      } else {
        error("unknown section option '" + std::string(opt) + "'");
      }
    }
    if (submenu && s.parent.empty()) error("a submenu needs parent=ID");
    cat_.sections.push_back(std::move(s));
  }

  void item(const std::vector<std::string_view>& f) {
    if (cat_.sections.empty() || current_bulletin_ >= 0) return error("item outside a section");
    Section& s = cat_.sections.back();
    // A key of one wrong character, such as 'a', is not dropped here but reported below, so the
    // rest of the record is checked as well.
    if (f.size() < 4 || f[0].size() != 1 || f[2].empty() || f[3].empty())
      return error("item KEY | KIND | TITLE | TARGET [| options]");
    Item it;
    it.line = line_;
    it.key = f[0][0];
    if (!is_key(f[0])) error("item key '" + std::string(f[0]) + "' is not an upper-case letter");
    if (f[1] == "article") it.kind = ItemKind::article;
    else if (f[1] == "screen") it.kind = ItemKind::screen;
    else if (f[1] == "submenu") it.kind = ItemKind::submenu;
    else return error("item kind must be article, screen or submenu");
    it.title = f[2];
    it.target = f[3];
    for (size_t i = 4; i < f.size(); ++i) {
      std::string_view opt = f[i];
      // The page count is tried first because it is a pattern; the other options are matched as
      // whole words. If both line-80 and line-81 are given, the later one wins.
      if (auto pages = parse_page_count(opt)) it.pages = *pages;
      else if (opt == "hidden") it.hidden = true;
      else if (opt == "blink") it.blink = true;
      else if (opt == "row-25") it.ends_on_row_25 = true;
      else if (opt == "line-80") it.long_line = 80;
      else if (opt == "line-81") it.long_line = 81;
      else error("unknown item option '" + std::string(opt) + "'");
    }
    if (it.key == 'I' || it.key == 'Q' || it.key == 'R')
      error(std::string("item key ") + it.key + " is kept by every menu (I, Q and R never serve items)");
    for (const Item& other : s.items)
      if (other.key == it.key)
        error(std::string("item key ") + it.key + " is already used in " + s.id + " (line " +
              std::to_string(other.line) + ")");
    if (it.kind == ItemKind::article && it.pages < 1)
      error("an article item needs its page count, e.g. '10 pages'");
    if (it.kind != ItemKind::article && it.pages > 1)
      error("only an article has more than one page");
    if (it.long_line && it.kind != ItemKind::article) error("line-80 and line-81 are for articles");
    if (it.ends_on_row_25 && it.kind != ItemKind::screen) error("row-25 is for single screens");
    if (it.kind == ItemKind::submenu && !is_id(it.target)) error("a submenu item names a submenu ID");
    int title_width = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top two bits and are
    // skipped. An e with an acute accent is C3 A9, two bytes, and adds 1.
    for (char c : it.title) title_width += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    if (title_width > kMaxTitle)
      error("the title '" + it.title + "' is " + std::to_string(title_width) +
            " characters; the item box holds " + std::to_string(kMaxTitle));
    s.items.push_back(std::move(it));
  }

  // Checks that need the whole file: references, required records, the two long lines.
  void check_whole() {
    if (cat_.volume.empty()) error_at(0, "no volume record");
    if (cat_.volume.size() > 11) error_at(0, "the volume must fit Page One's columns 66 to 76");
    for (const char* name : {"opening-1", "opening-2", "closing-1", "closing-2", "closing-3"})
      if (!cat_.screen(name)) error_at(0, std::string("no screen record for ") + name);
    // Bulletins and sections share one set of IDs. Bulletins go in first, so when a section has
    // the ID of a bulletin, the error falls on the section's line.
    std::set<std::string> ids;
    for (const Bulletin& b : cat_.bulletins) {
      if (!ids.insert(b.id).second) error_at(b.line, "ID " + b.id + " is used twice");
      if (static_cast<int>(b.pages.size()) != b.declared_pages)
        error_at(b.line, "bulletin " + b.id + " promises " + std::to_string(b.declared_pages) +
                             " pages and lists " + std::to_string(b.pages.size()));
    }
    for (const Section& s : cat_.sections) {
      if (!ids.insert(s.id).second) error_at(s.line, "ID " + s.id + " is used twice");
      if (s.items.empty()) error_at(s.line, s.id + " has no items");
      if (!s.parent.empty()) {
        const Section* parent = cat_.section(s.parent);
        // Menus nest one level deep: the parent must have no parent of its own. This also refuses
        // a submenu that names itself.
        if (!parent || !parent->parent.empty())
          error_at(s.line, "the parent of a submenu must be a section");
      }
      for (const Item& it : s.items)
        if (it.kind == ItemKind::submenu) {
          const Section* sub = cat_.section(it.target);
          if (!sub || sub->parent != s.id)
            error_at(it.line, "item " + std::string(1, it.key) + " opens " + it.target +
                                  ", which is not a submenu of " + s.id);
        }
    }
    std::set<char> keys;
    int quits = 0;
    for (const PageOneRow& row : cat_.page_one) {
      // Rules carry key 0, so without this a second rule would be reported as a key used twice.
      if (row.kind == EntryKind::rule) continue;
      if (row.key == 'I') error_at(row.line, "Page One keeps I for the instant quit");
      if (!keys.insert(row.key).second)
        error_at(row.line, std::string("Page One key ") + row.key + " is used twice");
      if (row.kind == EntryKind::quit) {
        ++quits;
        if (row.key != 'Q') error_at(row.line, "Page One quits with Q");
      }
      if (row.kind == EntryKind::bulletin && !cat_.bulletin(row.target))
        error_at(row.line, "no bulletin " + row.target);
      if (row.kind == EntryKind::section) {
        const Section* s = cat_.section(row.target);
        // An entry may open only a section without a parent, so the ID of a submenu is refused
        // here.
        if (!s || !s->parent.empty()) error_at(row.line, "no section " + row.target);
      }
      if (row.label.size() > 19) error_at(row.line, "the label does not fit the menu column");
    }
    if (quits != 1) error_at(0, "Page One needs exactly one quit entry");
    // Rules count too, since each is a row of its own: 19 - 5 + 1 = 15.
    if (cat_.page_one.size() > 15) error_at(0, "Page One's menu column holds 15 rows (rows 5 to 19)");
    for (int width : {80, 81}) {
      // Adds 1 for each item whose long_line equals width, over sections and submenus alike, so
      // none and two both fail.
      int n = 0;
      for (const Section& s : cat_.sections)
        for (const Item& it : s.items) n += it.long_line == width;
      if (n != 1)
        error_at(0, "exactly one article must be marked line-" + std::to_string(width) +
                        " (found " + std::to_string(n) + ")");
    }
  }

  std::string_view where_;
  Diagnostics& diags_;
  Catalogue cat_;
  int line_ = 0;
  // Index of the bulletin that page records join, or -1 when none is open; item refuses to run
  // while one is.
  int current_bulletin_ = -1;
};

}  // namespace

// Returns the first match in file order, or nullptr. The result points into sections, so it must
// not be used after that vector has grown or gone.
const Section* Catalogue::section(std::string_view id) const {
  for (const Section& s : sections)
    if (s.id == id) return &s;
  return nullptr;
}

const Bulletin* Catalogue::bulletin(std::string_view id) const {
  for (const Bulletin& b : bulletins)
    if (b.id == id) return &b;
  return nullptr;
}

const FixedScreen* Catalogue::screen(std::string_view name) const {
  for (const FixedScreen& s : screens)
    if (s.name == name) return &s;
  return nullptr;
}

// The catalogue comes back even when errors were reported, so the caller has to look at diags
// before relying on it.
Catalogue parse_catalogue(std::string_view where, std::string_view text, Diagnostics& diags) {
  return Parser(where, diags).run(text);
}

}  // namespace content
