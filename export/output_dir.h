// The folder an export writes into. Every file goes first to a temporary file beside it and is
// then renamed over its name, so a file of ours is either complete or not there at all.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace exporter {

// A file or folder that could not be made or written; what() is the message for the reader.
struct ExportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class OutputDir {
 public:
  // Makes `root` and its missing parents. Throws ExportError.
  explicit OutputDir(std::string root);
  const std::string& root() const { return root_; }
  // `root/relative`, with the folders it names made as needed.
  OutputDir sub(const std::string& relative) const;
  // Writes `bytes` as `root/relative` (folders made as needed), replacing a file of that name.
  // Throws ExportError, leaving no temporary file behind.
  void write(const std::string& relative, std::string_view bytes) const;

 private:
  std::string root_;
};

// Removes the temporary file being written when SIGINT, SIGTERM or SIGHUP ends the export.
void remove_temporary_on_signals();

}  // namespace exporter
