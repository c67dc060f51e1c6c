// The text and utf8 writers.
#include "edition/text_writer.h"

#include "console/cp437.h"
#include "edition/listing.h"
#include "export/saved_article.h"

namespace edition {
namespace {

// Writes every article through `encode` (the saved file's bytes in, the stored bytes out).
template <typename Encode>
void write_articles(const saving::OutputDir& dir, const Tick& tick, bool crlf, Encode encode) {
  Listing index;
  for (const IssuePage& page : issue_pages()) {
    // Pages of other kinds get no file, no row and no tick; this test comes before page.article is
    // dereferenced.
    if (page.kind != PageKind::article) continue;
    std::string name = text_name(page);
    dir.write(name, encode(saving::saved_file(*page.article)));
    // The description goes through the same encoding as the article, so the index and the files
    // share one character set.
    index.add(name, encode(describe(page)));
    tick();
  }
  dir.write("index.txt", index.text(crlf));
}

}  // namespace

std::string text_name(const IssuePage& article) {
  return article.folder + "-" + article.stem + ".txt";
}

std::string utf8_text(std::string_view saved) {
  std::string out;
  // The extra eighth is only an estimate for glyphs of several bytes; the string still grows if
  // they need more.
  out.reserve(saved.size() + saved.size() / 8);
  for (char c : saved) {
    if (c == '\r') continue;
    // LF stays a line end instead of being looked up as a glyph.
    if (c == '\n')
      out += c;
    else
      out += console::cp437_utf8(static_cast<uint8_t>(c));
  }
  return out;
}

void write_text(const saving::OutputDir& dir, const Tick& tick) {
  write_articles(dir, tick, true, [](std::string s) { return s; });
}

void write_utf8(const saving::OutputDir& dir, const Tick& tick) {
  // The index takes bare LF here because utf8_text drops every CR from the articles.
  write_articles(dir, tick, false, [](const std::string& s) { return utf8_text(s); });
}

}  // namespace edition
