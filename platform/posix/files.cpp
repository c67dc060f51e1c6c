// Files on POSIX: the XDG state folder, folders and atomic replaces with fsync, a save folder held
// open by descriptor (openat, flock) so that no link leads a save out of it.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/output.h"

namespace platform {
namespace {

// The temporary file being written, for the signal handler: a fixed buffer, valid only while
// `temporary_live` is set.
char temporary_path[4096];
volatile std::sig_atomic_t temporary_live = 0;

std::string failed(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

void on_signal(int sig) {
  if (temporary_live) ::unlink(temporary_path);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// A fresh temporary file beside `path` in `folder`, open for writing; -1 and `error` set when
// none can be made.
int open_temporary(const std::string& folder, const std::string& path, mode_t mode,
                   std::string& temp, std::string& error) {
  static unsigned counter = 0;
  for (int attempt = 0;; ++attempt) {
    temp = folder + "/.quillpost-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           ".tmp";
    if (temp.size() >= sizeof temporary_path) {
      error = failed("write", path, ENAMETOOLONG);
      return -1;
    }
    temporary_live = 0;
    std::memcpy(temporary_path, temp.c_str(), temp.size() + 1);
    temporary_live = 1;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt > 100) {
      temporary_live = 0;
      error = failed("write", path, errno);
      return -1;
    }
  }
}

// The rename itself lasts once the folder is synced too.
void sync_folder(const std::string& folder) {
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

std::string state_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/quillpost";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/quillpost";
  return "";
}

std::string join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

std::FILE* create_file(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

std::string read_small_file(const std::string& path, std::size_t most) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return text;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string buf(most + 1, '\0');
    ssize_t n;
    while (text.size() <= most && (n = ::read(fd, buf.data(), buf.size())) > 0)
      text.append(buf.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

std::string make_folders(const std::string& path, Making how) {
  const mode_t mode = how.owner_only ? 0700 : 0777;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (::mkdir(prefix.c_str(), mode) == 0) continue;
    int error = errno;
    struct stat st{};
    // A name taken by a link to nowhere: say what stat finds, not that the name is taken.
    if (::stat(prefix.c_str(), &st) != 0)
      return failed("make the folder", prefix, error == EEXIST ? errno : error);
    if (!S_ISDIR(st.st_mode)) return failed("make the folder", prefix, ENOTDIR);
  }
  return "";
}

std::string replace_file(const std::string& path, std::string_view bytes, Making how) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string temp, error;
  int fd = open_temporary(folder, path, how.owner_only ? 0600 : 0666, temp, error);
  if (fd < 0) return error;
  bool ok = write_all(fd, bytes) && (!how.sync || ::fsync(fd) == 0);
  int why = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = errno;
  }
  if (!ok) ::unlink(temp.c_str());
  temporary_live = 0;
  if (!ok) return failed("write", path, why);
  if (how.sync) sync_folder(folder);
  return "";
}

void remove_temporary_on_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, on_signal);
  // A file past the size limit (ulimit -f) is then a failed write, reported and cleaned up as a
  // full disk is, rather than a signal that ends the export with half a file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool sync_stream(std::FILE* file) { return ::fdatasync(::fileno(file)) == 0; }

std::uint64_t random_u64() {
  std::uint64_t r = 0;
  if (::getrandom(&r, sizeof r, 0) != sizeof r)
    r = static_cast<std::uint64_t>(::getpid()) << 32 ^ static_cast<std::uint64_t>(::time(nullptr));
  return r;
}

void sleep_for(double seconds) {
  auto whole = static_cast<time_t>(seconds);
  timespec t{whole, static_cast<long>((seconds - static_cast<double>(whole)) * 1e9)};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
