// Making folders and writing files atomically, in folders held open (platform::Folder).
#include "export/output_dir.h"

#include "platform/files.h"

namespace saving {
namespace {

// Throws the message a platform call gave, if any.
void check(const std::string& error) {
  if (!error.empty()) throw SaveError(error);
}

}  // namespace

void write_atomically(const std::string& path, std::string_view bytes, WriteOptions options) {
  check(platform::replace_file(path, bytes,
                               {.owner_only = options.owner_only, .sync = options.sync}));
}

OutputDir::OutputDir(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_.empty()) root_ = ".";
  // The folder itself, as named (a link the reader gives is theirs to give), but not its parents.
  std::string error;
  dir_ = platform::Folder::at(root_, true, error);
  check(error);
}

OutputDir::OutputDir(std::string path, std::shared_ptr<platform::Folder> dir)
    : root_(std::move(path)), dir_(std::move(dir)) {}

OutputDir OutputDir::sub(const std::string& relative) const {
  OutputDir at = *this;
  size_t from = 0;
  while (from < relative.size()) {
    size_t slash = relative.find('/', from);
    if (slash == std::string::npos) slash = relative.size();
    const std::string name = relative.substr(from, slash - from);
    from = slash + 1;
    if (name.empty() || name == ".") continue;
    // Never above the root.
    if (name == "..")
      throw SaveError("cannot make the folder " + at.root_ + "/..: Invalid argument");
    std::string path = at.root_ + "/" + name, error;
    std::shared_ptr<platform::Folder> dir = at.dir_->sub(name, path, error);
    check(error);
    at = OutputDir(path, std::move(dir));
  }
  return at;
}

void OutputDir::write(const std::string& relative, std::string_view bytes) const {
  size_t slash = relative.rfind('/');
  const std::string path = root_ + "/" + relative;
  if (slash == std::string::npos) return check(dir_->replace(relative, bytes, path));
  OutputDir folder = sub(relative.substr(0, slash));
  check(folder.dir_->replace(relative.substr(slash + 1), bytes, path));
}

void remove_temporary_on_signals() { platform::remove_temporary_on_signals(); }

}  // namespace saving
