// Making folders and writing files atomically.
#include "export/output_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace saving {
namespace {

// The temporary file being written (its folder and name), for the signal handler: valid only
// while `temporary_live` is set.
char temporary_name[256];
volatile std::sig_atomic_t temporary_dir = -1;
volatile std::sig_atomic_t temporary_live = 0;

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
  throw SaveError("cannot " + what + " " + path + ": " + std::strerror(error));
}

// Writes all of `bytes` to `fd`.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void on_signal(int sig) {
  if (temporary_live) ::unlinkat(temporary_dir, temporary_name, 0);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Makes the folder `path` unless it is one already (its parent must exist). Throws SaveError.
void make_folder(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) == 0) return;
  int error = errno;
  struct stat st{};
  // A name taken by a link to nowhere: say what stat finds, not that the name is taken.
  if (::stat(path.c_str(), &st) != 0) fail("make the folder", path, error == EEXIST ? errno : error);
  if (!S_ISDIR(st.st_mode)) fail("make the folder", path, ENOTDIR);
}

}  // namespace

void make_folders(const std::string& path, mode_t mode) {
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') make_folder(path.substr(0, i), mode);
}

namespace {

// Writes `bytes` as `name` in the open folder `dir` (`path` names the file in messages) through
// a temporary file beside it, renamed over the old one; then the folder is synced, so the rename
// lasts a crash. Opens no link: a link under `name` is replaced, not written through.
void write_in(int dir, const std::string& path, const std::string& name, std::string_view bytes,
              WriteOptions options) {
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = ".quillpost-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    if (temp.size() >= sizeof temporary_name) fail("write", path, ENAMETOOLONG);
    temporary_live = 0;
    temporary_dir = dir;
    std::memcpy(temporary_name, temp.c_str(), temp.size() + 1);
    temporary_live = 1;
    fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  options.mode);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) {
      temporary_live = 0;
      fail("write", path, errno);
    }
  }
  bool ok = write_all(fd, bytes) && (!options.sync || ::fsync(fd) == 0);
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
  temporary_live = 0;
  if (!ok) fail("write", path, error);
  ::fsync(dir);
}

// Makes the folder `name` in `dir` if it is missing and opens it, never through a link.
// `path` names it in messages. Throws SaveError.
int open_sub(int dir, const std::string& name, const std::string& path) {
  if (::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST) fail("make the folder", path, errno);
  int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail("make the folder", path, errno);
  return fd;
}

// An open folder, closed with the last OutputDir that holds it.
std::shared_ptr<const int> held(int fd) {
  return std::shared_ptr<const int>(new int(fd), [](const int* p) {
    ::close(*p);
    delete p;
  });
}

}  // namespace

void write_atomically(const std::string& path, std::string_view bytes, WriteOptions options) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail("write", path, errno);
  try {
    write_in(dir, path, path.substr(slash + 1), bytes, options);
  } catch (...) {
    ::close(dir);
    throw;
  }
  ::close(dir);
}

OutputDir::OutputDir(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_.empty()) root_ = ".";
  // The folder itself, as named (a link the reader gives is theirs to give), but not its parents.
  make_folder(root_, 0777);
  int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("make the folder", root_, errno);
  dir_ = held(fd);
}

OutputDir::OutputDir(std::string path, std::shared_ptr<const int> dir)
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
    if (name == "..") fail("make the folder", at.root_ + "/..", EINVAL);  // never above the root
    std::string path = at.root_ + "/" + name;
    at = OutputDir(path, held(open_sub(*at.dir_, name, path)));
  }
  return at;
}

void OutputDir::write(const std::string& relative, std::string_view bytes) const {
  size_t slash = relative.rfind('/');
  const std::string path = root_ + "/" + relative;
  if (slash == std::string::npos) return write_in(*dir_, path, relative, bytes, {});
  OutputDir folder = sub(relative.substr(0, slash));
  write_in(*folder.dir_, path, relative.substr(slash + 1), bytes, {});
}

void remove_temporary_on_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, on_signal);
  // A file past the size limit (ulimit -f) is then a failed write, reported and cleaned up as a
  // full disk is, rather than a signal that ends the export with half a file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace saving
