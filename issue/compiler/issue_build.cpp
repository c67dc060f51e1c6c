// The whole issue compiled from the content folder.
#include "issue/compiler/issue_build.h"

#include <map>

#include "issue/compiler/layout.h"
#include "issue/compiler/menus.h"
#include "issue/compiler/picture.h"
#include "issue/compiler/screen_check.h"
#include "issue/compiler/text.h"

namespace content {
namespace {

std::string pages(int n) { return std::to_string(n) + (n == 1 ? " page" : " pages"); }

// What a listener hears for a stand-in screen.
constexpr const char* kStandInSaid = "This screen has not come in yet.";

// The key must be a capital letter: 'B' gives "b", while a digit would come out as some unrelated
// character.
std::string lower(char key) { return std::string(1, static_cast<char>(key - 'A' + 'a')); }

// Each step appends its result to issue_ and its findings to diags_, so a failed check does not
// stop the build. Everything but issue_ and the article cache is held by reference and must
// outlive the run. A Builder serves one run, because run() moves issue_ out.
class Builder {
 public:
  Builder(const Catalogue& cat, const ReadFile& read, const BuildOptions& options, Diagnostics& diags)
      : cat_(cat), read_(read), options_(options), diags_(diags) {}

  BuiltIssue run() {
    fixed_screens();
    for (const Bulletin& b : cat_.bulletins) bulletin(b);
    for (const Section& s : cat_.sections) section(s);
    // A row of another kind, such as Quit, adds no entry. Exactly one of the two targets is filled
    // in, and the empty one tells the kinds apart.
    for (const PageOneRow& row : cat_.page_one) {
      if (row.kind == EntryKind::bulletin) issue_.entries.push_back({row.key, row.target, ""});
      if (row.kind == EntryKind::section) issue_.entries.push_back({row.key, "", row.target});
    }
    return std::move(issue_);
  }

 private:
  // The file's text, or nothing after reporting it missing (a warning when stand-ins are allowed).
  std::optional<std::string> load(const std::string& file, int catalogue_line) {
    auto text = read_(file);
    if (!text) {
      std::string message = "missing file " + file;
      if (options_.allow_missing)
        diags_.warning("catalogue.txt", catalogue_line, message + " (a stand-in screen takes its place)");
      else
        diags_.error("catalogue.txt", catalogue_line, message);
    }
    return text;
  }

  // A picture compiled and checked; a stand-in when the file is missing.
  Picture compiled_picture(const std::string& file, int catalogue_line, Ending ending) {
    auto text = load(file, catalogue_line);
    if (!text) return {stand_in_screen(file), {}, kStandInSaid};
    Picture pic = compile_picture(file, *text, diags_);
    // src points into pic.line_of, which lets the checks trace a byte back to its source line; pic
    // has to stay in place until both are done.
    ScreenSource src{file, &pic.line_of};
    check_screen_bytes(src, pic.bytes, diags_);
    check_on_model(src, pic.bytes, ending, diags_);
    if (pic.spoken.empty())
      diags_.error(file, 1, "the picture has no words for a listener (add a {say TEXT} line)");
    return pic;
  }

  // A picture's bytes, its words kept with them.
  std::string picture(const std::string& file, int catalogue_line, Ending ending) {
    Picture pic = compiled_picture(file, catalogue_line, ending);
    return spoken(std::move(pic.bytes), std::move(pic.spoken));
  }

  // Keeps the words said for `bytes`; answers the bytes.
  std::string spoken(std::string bytes, std::string text) {
    // The bytes are copied here and only the text is moved, so the return below still has the
    // whole screen. The words are tied to the bytes themselves, not to a screen's name.
    issue_.spoken.push_back({bytes, std::move(text)});
    return bytes;
  }

  // The words for a menu's frame: which menu it is, and whose.
  std::string frame_words(const Section* s) {
    // A null section means Page One. A section with a parent reads as "Name, under Parent."; one
    // without reads as "Name, on Page One of" the magazine and its volume.
    std::string magazine = "Quillpost Magazine, " + cat_.volume + ".";
    if (!s) return utf8_to_cp437("Page One of " + magazine, "catalogue.txt", 0, diags_);
    const Section* parent = cat_.section(s->parent);
    std::string where = parent ? "under " + parent->name + "." : "on Page One of " + magazine;
    return utf8_to_cp437(s->name + ", " + where, "catalogue.txt", s->line, diags_);
  }

  // An article file converted and checked once, however many items show it.
  const ArticleText* article_text(const std::string& file, int catalogue_line, int long_line) {
    // A cached entry without a value is a file already found missing: it answers null again with
    // no second report. The pointers handed out stay good as more files are added, since a
    // std::map does not move its elements. Only the first caller's long_line reaches the width
    // check.
    auto found = articles_.find(file);
    if (found != articles_.end()) return found->second ? &*found->second : nullptr;
    auto text = load(file, catalogue_line);
    // The slot is made before the text is tested, so that a missing file is remembered too.
    auto& slot = articles_[file];
    if (!text) return nullptr;
    slot = cut_article(file, *text, diags_);
    check_line_widths(file, *slot, long_line, diags_);
    check_article_pages(file, slot->pages, diags_);
    lay_out(slot->pages);
    return &*slot;
  }

  // The marks of an article's rows, read over the whole article (a paragraph may go on over a
  // page break), kept page by page.
  void lay_out(const std::vector<std::string>& pages) {
    std::vector<std::string_view> rows;
    // The row at which each page starts, with the total row count added at the end. Pages of 22
    // and 10 rows give 0, 22, 32, so the second page takes the 10 marks from 22 on.
    std::vector<size_t> firsts;
    for (const std::string& page : pages) {
      firsts.push_back(rows.size());
      // Every page has to begin with the clear sequence, which is cut off so that it does not
      // count as text in the first row. The views point into `pages`, which must stay unchanged
      // until the marks are made.
      std::string_view text = std::string_view(page).substr(kClear.size());
      std::vector<std::string_view> lines = split_lines(text).lines;
      rows.insert(rows.end(), lines.begin(), lines.end());
    }
    firsts.push_back(rows.size());
    std::string marks = row_marks(rows);
    for (size_t p = 0; p < pages.size(); ++p)
      issue_.layouts.push_back({pages[p], marks.substr(firsts[p], firsts[p + 1] - firsts[p])});
  }

  // The marks of a bulletin page's rows, as the picture draws them.
  void lay_out_picture(const std::string& bytes) {
    // The rows are read from the finished screen rather than the bytes, since a picture may draw
    // its cells in any order. The model counts rows and columns from 1, and a cell holding 0
    // becomes a space so that it reads as blank.
    ModelRun run = run_on_model(bytes);
    std::vector<std::string> text;
    for (int row = 1; row <= console::kRows; ++row) {
      std::string line;
      for (int col = 1; col <= console::kCols; ++col) {
        uint8_t ch = run.model.cell(row, col).ch;
        line += ch == 0 ? ' ' : static_cast<char>(ch);
      }
      text.push_back(std::move(line));
    }
    // The views are taken only once `text` is full; taken earlier, they could dangle when the
    // vector grew and moved its strings.
    std::vector<std::string_view> rows(text.begin(), text.end());
    issue_.layouts.push_back({bytes, row_marks(rows)});
  }

  void fixed_screens() {
    static const char* const kOrder[] = {"opening-1", "opening-2", "page-one",
                                         "closing-1", "closing-2", "closing-3"};
    // Each name adds exactly one screen whichever branch it takes, so the list keeps this order
    // and length even when the catalogue lacks a screen.
    for (const char* name : kOrder) {
      if (std::string_view(name) == "page-one") {
        std::string bytes = spoken(menu_screen(draw_page_one(cat_, diags_), false), frame_words(nullptr));
        check_screen("page-one", bytes);
        check_menu_ending("page-one", bytes, false, diags_);
        issue_.fixed.push_back({name, bytes});
        continue;
      }
      const FixedScreen* s = cat_.screen(name);
      if (!s) {
        issue_.fixed.push_back({name, stand_in_screen(name)});
        continue;
      }
      std::string bytes = s->animated ? animated(*s) : picture(s->file, s->line, Ending::anywhere);
      issue_.fixed.push_back({name, bytes});
    }
  }

  // The title: drawn on the model, then replayed piece by piece.
  std::string animated(const FixedScreen& s) {
    Picture pic = compiled_picture(s.file, s.line, Ending::anywhere);
    const std::string& drawn = pic.bytes;
    // The first run gives the finished screen, cursor and colour from which the replay is made.
    // The second run proves that the replay ends with the same cells and never scrolls.
    ModelRun run = run_on_model(drawn);
    FinalScreen final_screen{run.model.cells(), run.model.cursor_row(), run.model.cursor_col(),
                             run.model.stream_attr()};
    issue_.title = replay_title(final_screen);
    ModelRun replayed = run_on_model(issue_.title.bytes);
    if (replayed.model.cells() != run.model.cells() || replayed.scrolled)
      diags_.error(s.file, 0, "the piece-by-piece replay does not draw the same picture");
    // The replay's bytes no longer follow the source file's order, so they are checked without a
    // line map. The words are then kept with these bytes, not with the drawn ones, because these
    // are what the issue shows.
    check_screen_bytes({s.file}, issue_.title.bytes, diags_);
    return spoken(issue_.title.bytes, std::move(pic.spoken));
  }

  void check_screen(const std::string& name, const std::string& bytes) {
    check_screen_bytes({name}, bytes, diags_);
    check_on_model({name}, bytes, Ending::anywhere, diags_);
  }

  void bulletin(const Bulletin& b) {
    BuiltArticle a;
    a.symbol = b.id;
    a.title = utf8_to_cp437(b.title, "catalogue.txt", b.line, diags_);
    a.declared_pages = b.declared_pages;
    for (size_t i = 0; i < b.pages.size(); ++i)
    {
      // page_lines runs parallel to pages: entry i is the catalogue line that names page i.
      a.pages.push_back(picture(b.pages[i], b.page_lines[i], Ending::above_prompt));
      lay_out_picture(a.pages.back());
    }
    if (a.pages.empty()) a.pages.push_back(stand_in_screen(b.id));
    issue_.bulletins.push_back(std::move(a));
  }

  void section(const Section& s) {
    BuiltSection out;
    out.id = s.id;
    out.name = utf8_to_cp437(s.name, "catalogue.txt", s.line, diags_);
    out.unit = s.parent.empty() ? s.id : s.parent;
    std::string menu_name = "menu " + s.id;
    // The same newline flag goes to the drawing and to the ending check below, and the two must
    // agree.
    out.menu = spoken(menu_screen(draw_section_menu(cat_, s, diags_), s.newline), frame_words(&s));
    check_screen(menu_name, out.menu);
    check_menu_ending(menu_name, out.menu, s.newline, diags_);
    for (const Item& it : s.items) {
      BuiltItem bi;
      bi.key = it.key;
      bi.kind = it.kind;
      bi.title = utf8_to_cp437(it.title, "catalogue.txt", it.line, diags_);
      // The kind decides which one of article, screen and submenu is filled in; the others keep
      // their defaults. A submenu is held by ID only, as its own section is built separately.
      switch (it.kind) {
        case ItemKind::article:
          bi.article = article(s, it);
          break;
        case ItemKind::screen:
          bi.screen = single_screen(it);
          break;
        case ItemKind::submenu:
          bi.submenu = it.target;
          break;
      }
      out.items.push_back(std::move(bi));
    }
    issue_.sections.push_back(std::move(out));
  }

  int article(const Section& s, const Item& it) {
    BuiltArticle a;
    // Item B of a section "news" gets the symbol "news_b".
    a.symbol = s.id + "_" + lower(it.key);
    a.title = utf8_to_cp437(it.title, "catalogue.txt", it.line, diags_);
    a.file = it.target;
    a.declared_pages = it.pages;
    if (const ArticleText* text = article_text(it.target, it.line, it.long_line)) {
      a.pages = text->pages;
      a.lines = text->line_count;
      a.rows = text->row_count;
      a.widest = text->widest;
    } else {
      a.pages = {stand_in_screen(it.target)};
      a.missing = true;
    }
    if (static_cast<int>(a.pages.size()) != it.pages) {
      std::string message = it.target + " has " + pages(static_cast<int>(a.pages.size())) +
                            "; the catalogue promises " + std::to_string(it.pages);
      if (!a.missing) {
        // The fewest rows that spill onto the last page: at 22 rows a page, 3 pages take from 2 *
        // 22 + 1 = 45 to 66 rows.
        int rows = text_rows_for(it.pages);
        message += " (" + std::to_string(rows) + " to " + std::to_string(it.pages * kPageLines) +
                   " rows; its " + std::to_string(a.lines) + " lines take " +
                   std::to_string(a.rows) + ")";
      }
      if (options_.allow_missing)
        diags_.warning("catalogue.txt", it.line, message);
      else
        diags_.error("catalogue.txt", it.line, message);
    }
    issue_.articles.push_back(std::move(a));
    // An index, not a pointer, because the vector may move its articles as it grows.
    return static_cast<int>(issue_.articles.size()) - 1;
  }

  static int text_rows_for(int pages) { return (pages - 1) * kPageLines + 1; }

  std::string single_screen(const Item& it) {
    // The suffix alone decides: a .pic file is compiled as a picture, and anything else is cut
    // like an article and must come out as one page. A longer text is reported, and its first page
    // is still used.
    if (it.target.ends_with(".pic"))
      return picture(it.target, it.line, it.ends_on_row_25 ? Ending::on_row_25 : Ending::anywhere);
    const ArticleText* text = article_text(it.target, it.line, 0);
    if (!text) return stand_in_screen(it.target);
    if (text->pages.size() != 1)
      diags_.error(it.target, 0, "a single screen holds at most 22 lines");
    return text->pages.front();
  }

  const Catalogue& cat_;
  const ReadFile& read_;
  const BuildOptions& options_;
  Diagnostics& diags_;
  BuiltIssue issue_;
  std::map<std::string, std::optional<ArticleText>> articles_;
};

}  // namespace

std::vector<NamedScreen> BuiltIssue::all_screens() const {
  std::vector<NamedScreen> out = fixed;
  for (const BuiltArticle& b : bulletins)
    for (size_t p = 0; p < b.pages.size(); ++p)
      out.push_back({b.symbol + "/" + std::to_string(p + 1), b.pages[p]});
  for (const BuiltSection& s : sections) {
    out.push_back({s.id, s.menu});
    for (const BuiltItem& it : s.items) {
      std::string name = s.id + "/" + std::string(1, it.key);
      if (it.kind == ItemKind::screen) out.push_back({name, it.screen});
      if (it.kind != ItemKind::article) continue;
      const BuiltArticle& a = articles[static_cast<size_t>(it.article)];
      out.push_back({name, a.pages.front()});
      for (size_t p = 0; p < a.pages.size(); ++p)
        out.push_back({name + "/" + std::to_string(p + 1), a.pages[p]});
    }
  }
  return out;
}

std::string stand_in_screen(std::string_view file) {
  return "\x1B[2J\n\n   This screen has not come in yet.\n\n   " + std::string(file) +
         " is still missing from the issue's content.\n";
}

BuiltIssue build_issue(const Catalogue& cat, const ReadFile& read, const BuildOptions& options,
                       Diagnostics& diags) {
  return Builder(cat, read, options, diags).run();
}

}  // namespace content
