// The saved article: a header naming the magazine, then every page with its escape sequences
// removed, written the way a DOS text-mode file stores it.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "issue/content.h"

namespace saving {

// A file written in text mode: every LF is stored as CR LF, a CR as it is. Remembers whether any
// write failed, so that closing it can tell a complete file from a lost one.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Creates or truncates `path` for writing. False when it cannot be opened.
  bool open(const std::string& path);
  // Writes to the open `file`, which it owns from now on (closed when the file is). `finish`,
  // when given, runs as the file is closed, told whether every byte reached the disk; what it
  // answers is what close answers (a file written aside and renamed into place is put there, or
  // thrown away, by it).
  void open_stream(std::FILE* file, std::function<bool(bool)> finish = {});
  bool is_open() const { return file_ != nullptr; }
  void put(char c);
  void write(std::string_view bytes);
  // Closes the file. True only when every byte was written and the close succeeded.
  bool close();
  // Why the file last opened failed (its first error number), 0 while nothing has.
  int error() const { return error_; }

 private:
  // `good`, after keeping errno as the file's error when it is the first failure.
  bool check(bool good);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
  std::function<bool(bool)> finish_;
};

// The save in progress: opened by the save dialog, written here, closed by the reading loop.
extern TextFile save_file;

// The header line that opens every saved article (CP437; LF as written, before text mode).
extern const std::string_view header;

// Writes the header to save_file.
void write_header();

// One page as the writer hands it to the file, before text mode: escape sequences removed, a CR
// before every LF, and a CR before a character once 80 bytes have gone out since the last one.
std::string stripped_page(issue::Screen page);

// Appends one page to save_file (stripped_page, stored in text mode).
void export_page(issue::Screen page);

// The whole file a save of `article` writes: the header and every page, in text mode.
std::string saved_file(const issue::Article& article);

}  // namespace saving
