// Making folders and writing files atomically.
#include "export/output_dir.h"

#include "platform/files.h"

namespace saving {
namespace {

// Throws the message a platform call gave, if any.
void check(const std::string& error) {
  if (!error.empty()) throw SaveError(error);
}

}  // namespace

void make_folders(const std::string& path, bool owner_only) {
  check(platform::make_folders(path, {.owner_only = owner_only}));
}

void write_atomically(const std::string& path, std::string_view bytes, WriteOptions options) {
  check(platform::replace_file(path, bytes, {.owner_only = options.owner_only, .sync = options.sync}));
}

OutputDir::OutputDir(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_.empty()) root_ = ".";
  make_folders(root_);
}

OutputDir OutputDir::sub(const std::string& relative) const {
  return OutputDir(root_ + "/" + relative);
}

void OutputDir::write(const std::string& relative, std::string_view bytes) const {
  std::string path = root_ + "/" + relative;
  make_folders(path.substr(0, path.rfind('/')));
  write_atomically(path, bytes);
}

void remove_temporary_on_signals() { platform::remove_temporary_on_signals(); }

}  // namespace saving
