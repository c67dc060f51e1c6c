// A save folder held open by its descriptor: every name is looked up inside it (openat and its
// kin, links not followed), and flock keeps callers who save at once apart.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace platform {
namespace {

// The folder's descriptor, as the class keeps it.
int dir_fd(long long handle) { return static_cast<int>(handle); }

}  // namespace

Folder::Folder(const std::string& root, const std::string& name) {
  int base = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  if (::mkdirat(base, name.c_str(), 0700) == 0 || errno == EEXIST)
    handle_ = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(base);
}

Folder::~Folder() {
  if (handle_ >= 0) ::close(dir_fd(handle_));
}

void Folder::lock() {
  while (::flock(dir_fd(handle_), LOCK_EX) != 0 && errno == EINTR) {
  }
}

void Folder::unlock() { ::flock(dir_fd(handle_), LOCK_UN); }

Folder::Entry Folder::entry(const std::string& name) const {
  struct stat st{};
  if (::fstatat(dir_fd(handle_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Entry::none;
  return S_ISREG(st.st_mode) && st.st_nlink == 1 ? Entry::lone_file : Entry::other;
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> found;
  int copy = ::dup(dir_fd(handle_));
  if (copy < 0) return found;
  DIR* d = ::fdopendir(copy);
  if (!d) {
    ::close(copy);
    return found;
  }
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") found.push_back(std::move(name));
  }
  ::closedir(d);
  return found;
}

Folder::Claim Folder::remove_unless_held(const std::string& name) {
  int fd = ::openat(dir_fd(handle_), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Claim::unreadable;
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (free) ::unlinkat(dir_fd(handle_), name.c_str(), 0);
  ::close(fd);
  return free ? Claim::removed : Claim::held;
}

std::FILE* Folder::create_locked(const std::string& name, bool& taken) {
  int fd = ::openat(dir_fd(handle_), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0644);
  taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  std::FILE* file = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    ::unlinkat(dir_fd(handle_), name.c_str(), 0);
    ::close(fd);
  }
  return file;
}

bool Folder::rename(const std::string& from, const std::string& to) {
  return ::renameat(dir_fd(handle_), from.c_str(), dir_fd(handle_), to.c_str()) == 0;
}

void Folder::remove(const std::string& name) { ::unlinkat(dir_fd(handle_), name.c_str(), 0); }

}  // namespace platform
