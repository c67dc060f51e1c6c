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
#include <cstdlib>
#include <cstring>
#include <ctime>


namespace platform {
namespace {

std::string failed(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

}  // namespace

std::string state_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is passed over, as the folder would then depend on where the program was
  // started.
  if (state && state[0] == '/') return std::string(state) + "/quillpost";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/state/quillpost";
  return "";
}

std::string join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string parent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // "/a/b" gives "/a"; both "b" and "/b" give "".
  return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

std::FILE* create_file(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

SaveTarget save_target(const std::string& path) {
  SaveTarget t;
  t.path = path;
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
      t.dangling = true;
      return t;
    }
    t.path = real;
    std::free(real);
  }
  t.exists = ::stat(t.path.c_str(), &st) == 0;
  if (!t.exists) return t;
  // With a second hard link, a rename over this name would leave the other one with the old
  // contents, so such a file is not replaceable.
  t.replaceable = S_ISREG(st.st_mode) && st.st_nlink == 1;
  t.writable = ::access(t.path.c_str(), W_OK) == 0;
  t.mode = st.st_mode & 07777;
  return t;
}

void set_mode(std::FILE* file, unsigned mode) {
  ::fchmod(::fileno(file), static_cast<mode_t>(mode));
}

std::string read_small_file(const std::string& path, std::size_t most) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return text;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // One byte over the limit lets a longer file show: with `most` 100, a file of 101 bytes comes
    // back as 101, which the caller can tell from one that fits.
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
    // Stops at each slash and at the end: "/a/b" makes "/a" at i = 2, then "/a/b" at i = 4.
    // Starting at 1 skips the leading slash.
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (::mkdir(prefix.c_str(), mode) == 0) continue;
    // Kept because stat may change errno. Whatever mkdir said, a folder that is there passes, also
    // one another process made meanwhile.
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
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string error;
  std::shared_ptr<Folder> dir = Folder::at(folder, false, error);
  if (!dir) return failed("write", path, errno);
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  return dir->replace(path.substr(slash + 1), bytes, path, how);
}

// This syncs the descriptor only; what the stream still buffers has to be flushed by the caller
// first.
bool sync_stream(std::FILE* file) { return ::fdatasync(::fileno(file)) == 0; }

std::uint64_t random_u64() {
  std::uint64_t r = 0;
  // In the fallback the shift binds tighter than the xor: the process number goes into the upper
  // 32 bits, the time in from the lowest up.
  if (::getrandom(&r, sizeof r, 0) != sizeof r)
    r = static_cast<std::uint64_t>(::getpid()) << 32 ^ static_cast<std::uint64_t>(::time(nullptr));
  return r;
}

void sleep_for(double seconds) {
  auto whole = static_cast<time_t>(seconds);
  timespec t{whole, static_cast<long>((seconds - static_cast<double>(whole)) * 1e9)};
  // nanosleep stores the time left in `t`, so an interrupted sleep goes on with the rest: 2.5 s
  // cut after 1 s continues for 1.5 s.
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
