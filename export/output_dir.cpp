// Making folders and writing files atomically.
#include "export/output_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace saving {
namespace {

// The temporary file being written, for the signal handler: a fixed buffer, valid only while
// `temporary_live` is set.
char temporary_path[4096];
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
  if (temporary_live) ::unlink(temporary_path);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void make_folders(const std::string& path, mode_t mode) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (::mkdir(prefix.c_str(), mode) == 0) continue;
    int error = errno;
    struct stat st{};
    // A name taken by a link to nowhere: say what stat finds, not that the name is taken.
    if (::stat(prefix.c_str(), &st) != 0)
      fail("make the folder", prefix, error == EEXIST ? errno : error);
    if (!S_ISDIR(st.st_mode)) fail("make the folder", prefix, ENOTDIR);
  }
}

void write_atomically(const std::string& path, std::string_view bytes, WriteOptions options) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  static unsigned counter = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = folder + "/.quillpost-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           ".tmp";
    if (temp.size() >= sizeof temporary_path) fail("write", path, ENAMETOOLONG);
    temporary_live = 0;
    std::memcpy(temporary_path, temp.c_str(), temp.size() + 1);
    temporary_live = 1;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode);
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
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(temp.c_str());
  temporary_live = 0;
  if (!ok) fail("write", path, error);
  if (options.sync) {
    // The rename itself lasts once the folder is synced too.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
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

void remove_temporary_on_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, on_signal);
  // A file past the size limit (ulimit -f) is then a failed write, reported and cleaned up as a
  // full disk is, rather than a signal that ends the export with half a file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace saving
