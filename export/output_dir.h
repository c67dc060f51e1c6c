// The folder an export writes into. Every file goes first to a temporary file beside it and is
// then renamed over its name, so a file of ours is either complete or not there at all.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {
class Folder;
}

namespace saving {

// A file or folder that could not be made or written; what() is the message for the reader.
struct SaveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WriteOptions {
  bool owner_only = false;  // readable by its owner only (else as the umask allows)
  bool sync = false;        // on disk, the rename included, before returning
};

// Writes `bytes` as `path` (its folder must exist) through a temporary file beside it, renamed
// over the old one and the folder synced, so that `path` is either the old file or the whole new
// one. Throws SaveError, leaving no temporary file behind.
void write_atomically(const std::string& path, std::string_view bytes, WriteOptions options = {});

// A folder an export writes into. Only `root` itself is made, never its parents; below it nothing
// is opened through a link: a folder of ours that is a link is an error, a file of ours that is
// one is replaced.
class OutputDir {
 public:
  // Makes `root` if it is missing (its parent must exist) and opens it. Throws SaveError.
  explicit OutputDir(std::string root);
  // `root/relative`, with the folders it names made as needed.
  OutputDir sub(const std::string& relative) const;
  // Writes `bytes` as `root/relative` (folders made as needed), replacing a file of that name.
  // Throws SaveError, leaving no temporary file behind.
  void write(const std::string& relative, std::string_view bytes) const;

 private:
  OutputDir(std::string path, std::shared_ptr<platform::Folder> dir);
  std::string root_;
  std::shared_ptr<platform::Folder> dir_;  // root_, open
};

// Removes the temporary file being written when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the
// export, and makes a file past the size limit a write error instead of SIGXFSZ.
void remove_temporary_on_signals();

}  // namespace saving
