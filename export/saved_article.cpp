// The saved article writer.
#include "export/saved_article.h"

#include <utility>

#include "console/dos.h"
#include "platform/files.h"

namespace saving {

TextFile save_file;

// LF, seven spaces, a double-line tee, four double rules, the notice, four rules, the other tee,
// two LFs.
const std::string_view header =
    "\n       \314\315\315\315\315This article is Copyrighted (c) Quillpost Magazine"
    "\315\315\315\315\271\n\n";

TextFile::~TextFile() {
  if (!file_) return;
  if (finish_) finish_(false);
  std::fclose(file_);
}

bool TextFile::open(const std::string& path) {
  if (file_) close();
  file_ = platform::create_file(path);
  failed_ = false;
  error_ = 0;
  return file_ != nullptr;
}

void TextFile::open_stream(std::FILE* file, std::function<bool(bool)> finish) {
  if (file_) close();
  file_ = file;
  failed_ = false;
  error_ = 0;
  finish_ = std::move(finish);
}

void TextFile::put(char c) {
  if (!file_) return;
  // Text mode: LF goes out as CR LF.
  const std::string_view out = c == '\n' ? console::dos::kLineEnd : std::string_view(&c, 1);
  if (!check(std::fwrite(out.data(), 1, out.size(), file_) == out.size())) failed_ = true;
}

bool TextFile::check(bool good) {
  if (!good && error_ == 0) error_ = errno;
  return good;
}

void TextFile::write(std::string_view bytes) {
  for (char c : bytes) put(c);
}

bool TextFile::close() {
  if (!file_) return false;
  bool ok = !failed_ && check(std::fflush(file_) == 0) && check(!std::ferror(file_));
  if (auto finish = std::exchange(finish_, {})) {
    // A file that replaces another must be on the disk before it does (a full disk may only tell
    // when the blocks are allocated), and is put in place while still open (and so still locked
    // as one being written).
    ok = ok && check(platform::sync_stream(file_));
    ok = check(finish(ok));
  }
  ok = check(std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  failed_ = false;
  return ok;
}

void write_header() { save_file.write(header); }

std::string stripped_page(issue::Screen page) {
  std::string out;
  int column = 0;
  for (const char* p = page; *p; ++p) {
    if (*p == console::dos::kEsc) {
      // Skip the sequence up to and including its first letter.
      while (*p && !((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))) ++p;
      if (!*p) break;
      continue;
    }
    if (column >= 80 || *p == '\n') {
      out += '\r';
      column = 0;
    }
    out += *p;
    ++column;
  }
  return out;
}

void export_page(issue::Screen page) { save_file.write(stripped_page(page)); }

std::string saved_file(const issue::Article& article) {
  std::string bytes(header);
  for (int16_t i = 0; i < article.count; ++i) bytes += stripped_page(article.pages[i]);
  return console::dos::text_mode(bytes);
}

}  // namespace saving
