// The search index built from the compiled issue.
#include "issue/compiler/search_build.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include "issue/compiler/literal.h"
#include "issue/compiler/screen_check.h"
#include "issue/search_index.h"

namespace content {
namespace {

class IndexBuilder {
 public:
  explicit IndexBuilder(const BuiltIssue& issue) : issue_(issue) {}

  BuiltSearchIndex run() {
    for (const BuiltEntry& e : issue_.entries) {
      if (!e.bulletin.empty()) {
        for (const BuiltArticle& b : issue_.bulletins)
          if (b.symbol == e.bulletin) add_article(b, true, "Bulletin");
      } else if (const BuiltSection* s = section(e.section)) {
        add_section(*s, s->name, 0);
      }
    }
    number_words();
    return std::move(index_);
  }

 private:
  const BuiltSection* section(const std::string& id) const {
    for (const BuiltSection& s : issue_.sections)
      if (s.id == id) return &s;
    return nullptr;
  }

  // A section's articles in menu order, its submenus' where they stand; shown under the name of
  // the Page One section they are reached from.
  void add_section(const BuiltSection& s, const std::string& name, int depth) {
    if (depth > 8) return;  // the catalogue's checks forbid cycles; this only bounds the walk
    for (const BuiltItem& it : s.items) {
      if (it.kind == ItemKind::article)
        add_article(issue_.articles[static_cast<size_t>(it.article)], false, name);
      else if (it.kind == ItemKind::submenu)
        if (const BuiltSection* sub = section(it.submenu)) add_section(*sub, name, depth + 1);
    }
  }

  void add_article(const BuiltArticle& a, bool bulletin, const std::string& section_name) {
    for (size_t p = 0; p < a.pages.size(); ++p) {
      IndexedPage page;
      page.symbol = a.symbol;
      page.page = static_cast<int>(p);
      page.bulletin = bulletin;
      page.section = section_name;
      page.title = a.title;
      page.text = visible_text(a.pages[p]);
      words_.push_back(folded_words(page.text));
      index_.pages.push_back(std::move(page));
    }
  }

  // Sorts the distinct words, then gives every page its word numbers and every word its pages.
  void number_words() {
    std::map<std::string, uint16_t> number;
    for (const auto& page_words : words_)
      for (const std::string& w : page_words) number.emplace(w, 0);
    if (number.size() > 65535) throw std::runtime_error("the issue has too many distinct words");
    uint16_t n = 0;
    for (auto& [word, id] : number) {
      id = n++;
      index_.words.push_back(word);
    }
    index_.postings.resize(index_.words.size());
    for (size_t p = 0; p < words_.size(); ++p) {
      for (const std::string& w : words_[p]) {
        uint16_t id = number[w];
        index_.pages[p].words.push_back(id);
        auto& list = index_.postings[id];
        if (list.empty() || list.back() != p) list.push_back(static_cast<uint16_t>(p));
      }
    }
  }

  const BuiltIssue& issue_;
  BuiltSearchIndex index_;
  std::vector<std::vector<std::string>> words_;
};

}  // namespace

std::string visible_text(std::string_view screen) {
  ModelRun run = run_on_model(screen);
  std::string out;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      uint8_t ch = run.model.cell(row, col).ch;
      if (issue::is_text_byte(ch) && ch != ' ')
        out += static_cast<char>(ch);
      else if (!out.empty() && out.back() != ' ')
        out += ' ';
    }
    // A row written up to its last column ran on into the next one: no blank between them.
    bool ran_on = issue::is_text_byte(run.model.cell(row, console::kCols).ch) &&
                  run.model.cell(row, console::kCols).ch != ' ';
    if (!ran_on && !out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> folded_words(std::string_view text) {
  std::vector<std::string> words;
  issue::for_each_word(text, [&](size_t at, size_t length) {
    std::string w(text.substr(at, length));
    for (char& c : w) c = static_cast<char>(issue::fold(static_cast<uint8_t>(c)));
    words.push_back(std::move(w));
  });
  return words;
}

BuiltSearchIndex build_search_index(const BuiltIssue& issue) { return IndexBuilder(issue).run(); }

namespace {

// The index's texts in one pool, each once, NUL-terminated: their offsets by text.
class StringPool {
 public:
  uint32_t add(const std::string& text) {
    auto [at, added] = offsets_.try_emplace(text, static_cast<uint32_t>(bytes_.size()));
    if (added) {
      bytes_ += text;
      bytes_ += '\0';
    }
    return at->second;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::map<std::string, uint32_t> offsets_;
};

// `values` as the body of a C++ array, sixteen to a line (one 0 when empty: an array needs an
// element, and the counts beside it say there is none).
template <typename T>
void emit_numbers(std::ostream& out, const std::vector<T>& values) {
  for (size_t i = 0; i < values.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << values[i] << ",";
  if (values.empty()) out << "0";
  out << "\n";
}

}  // namespace

std::string search_index_source(const BuiltSearchIndex& index) {
  std::ostringstream out;
  out << "// Generated by quillpost-compile from issue/content/: do not edit; change the content and\n"
         "// rebuild.\n"
         "#include \"issue/search_index.h\"\n\nnamespace issue {\n\n";
  std::vector<std::string> articles;
  for (const IndexedPage& p : index.pages)
    if (std::find(articles.begin(), articles.end(), p.symbol) == articles.end()) {
      articles.push_back(p.symbol);
      out << "extern const Article " << p.symbol << ";\n";
    }
  out << "\nnamespace {\n\n";

  StringPool strings;
  std::vector<uint16_t> page_words;
  out << "const SearchPage pages[] = {\n";
  for (const IndexedPage& p : index.pages) {
    size_t article = static_cast<size_t>(std::find(articles.begin(), articles.end(), p.symbol) - articles.begin());
    out << "    {" << article << ", " << p.page << ", " << (p.bulletin ? "true" : "false") << ", "
        << strings.add(p.section) << ", " << strings.add(p.title) << ", " << strings.add(p.text) << ", "
        << page_words.size() << ", " << p.words.size() << "},  // " << p.symbol << ", page "
        << (p.page + 1) << "\n";
    page_words.insert(page_words.end(), p.words.begin(), p.words.end());
  }
  out << "};\n\nconst SearchWord words[] = {\n";
  uint32_t first = 0;
  std::vector<uint16_t> postings;
  for (size_t w = 0; w < index.words.size(); ++w) {
    out << "    {" << strings.add(index.words[w]) << ", " << index.words[w].size() << ", " << first << ", "
        << index.postings[w].size() << "},\n";
    first += static_cast<uint32_t>(index.postings[w].size());
    postings.insert(postings.end(), index.postings[w].begin(), index.postings[w].end());
  }
  if (index.words.empty()) out << "    {0, 0, 0, 0},\n";
  out << "};\n\nconst uint16_t postings[] = {";
  emit_numbers(out, postings);
  out << "};\n\nconst uint16_t page_words[] = {";
  emit_numbers(out, page_words);
  out << "};\n\nconst char strings[] =\n    " << cpp_literal(strings.bytes()) << ";\n\n";
  out << "const Article* const articles[] = {";
  for (const std::string& a : articles) out << "\n    &" << a << ",";
  if (articles.empty()) out << "nullptr";
  out << "\n};\n\n}  // namespace\n\n";
  out << "const SearchIndex search_index = {pages, " << index.pages.size() << ", words, "
      << index.words.size() << ", postings, strings, page_words, articles};\n\n}  // namespace issue\n";
  return out.str();
}

}  // namespace content
