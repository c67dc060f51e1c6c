// A save folder held open by its descriptor: every name is looked up inside it (openat and its
// kin, links not followed), and flock keeps callers who save at once apart.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/files.h"
#include "platform/output.h"

namespace platform {
namespace {

// The folder's descriptor, as the class keeps it.
int dir_fd(long long handle) { return static_cast<int>(handle); }

// The temporary file being written (its folder and name), for the signal handler: valid only
// while `temporary_live` is set.
char temporary_name[256];
// The signal handler reads both of these, so they are volatile sig_atomic_t, a type it can read
// whole even if the signal lands in the middle of an assignment.
volatile std::sig_atomic_t temporary_dir = -1;
volatile std::sig_atomic_t temporary_live = 0;

// Removes the half-written file, then restores the default action and raises the signal again, so
// the process still ends by that signal and its parent sees so.
void on_signal(int sig) {
  if (temporary_live) ::unlinkat(temporary_dir, temporary_name, 0);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::string failed(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

// A fresh temporary file in `dir`, open for writing: its descriptor, or -1 with `error` set.
int open_temporary(int dir, const std::string& shown, std::string& temp, std::string& error) {
  // The counter runs on for the life of the process: process 812 tries .quillpost-812-1.tmp, then
  // .quillpost-812-2.tmp, whether for the next save or because a name was taken.
  static unsigned counter = 0;
  for (int attempt = 0;; ++attempt) {
    temp = ".quillpost-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    // The handler's buffer must hold the closing zero too, so 255 characters is the longest name
    // that passes.
    if (temp.size() >= sizeof temporary_name) {
      error = failed("write", shown, ENAMETOOLONG);
      return -1;
    }
    // The flag is down while the name is copied, so the handler cannot act on half a name. It goes
    // up before the file is created, so a signal just after openat still finds it; on success it
    // stays up, and replace() clears it.
    temporary_live = 0;
    temporary_dir = dir;
    std::memcpy(temporary_name, temp.c_str(), temp.size() + 1);
    temporary_live = 1;
    int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
    if (fd >= 0) return fd;
    // Only a taken name is worth another try, and the 102nd one taken in a row (attempt 101) gives
    // up.
    if (errno != EEXIST || attempt > 100) {
      temporary_live = 0;
      error = failed("write", shown, errno);
      return -1;
    }
  }
}

}  // namespace

// Nothing is reported on failure. Links in `root` are followed, but `name` itself must be a real
// folder.
Folder::Folder(const std::string& root, const std::string& name) {
  int base = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  // A folder already there is accepted and keeps its mode; 0700 applies only to one made here.
  if (::mkdirat(base, name.c_str(), 0700) == 0 || errno == EEXIST)
    handle_ = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(base);
}

std::shared_ptr<Folder> Folder::at(const std::string& path, bool make, std::string& error) {
  // A failed mkdir is no error yet: if stat then finds a folder, whether made earlier or reached
  // through a link, it is used.
  if (make && ::mkdir(path.c_str(), 0777) != 0) {
    int why = errno;
    struct stat st{};
    // A name taken by a link to nowhere: say what stat finds, not that the name is taken.
    if (::stat(path.c_str(), &st) != 0) {
      error = failed("make the folder", path, why == EEXIST ? errno : why);
      return nullptr;
    }
    if (!S_ISDIR(st.st_mode)) {
      error = failed("make the folder", path, ENOTDIR);
      return nullptr;
    }
  }
  std::shared_ptr<Folder> dir(new Folder());
  dir->handle_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir->handle_ < 0) {
    error = failed("make the folder", path, errno);
    return nullptr;
  }
  return dir;
}

std::shared_ptr<Folder> Folder::sub(const std::string& name, const std::string& shown,
                                    std::string& error) const {
  // EEXIST says only that the name is taken. The open below decides by what, and refuses a file or
  // a link.
  if (::mkdirat(dir_fd(handle_), name.c_str(), 0777) != 0 && errno != EEXIST) {
    error = failed("make the folder", shown, errno);
    return nullptr;
  }
  std::shared_ptr<Folder> dir(new Folder());
  dir->handle_ =
      ::openat(dir_fd(handle_), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir->handle_ < 0) {
    error = failed("make the folder", shown, errno);
    return nullptr;
  }
  return dir;
}

// The bytes go to a temporary file that is then renamed over `name`, so a reader opening `name`
// gets the old contents or the new, not a part. Returns an empty string on success, otherwise the
// message.
std::string Folder::replace(const std::string& name, std::string_view bytes,
                            const std::string& shown, Making how) {
  const int dir = dir_fd(handle_);
  std::string temp, error;
  int fd = open_temporary(dir, shown, temp, error);
  if (fd < 0) return error;
  // Narrowed before the first byte is written, so the contents are not there to read under the
  // wider mode.
  if (how.owner_only) ::fchmod(fd, 0600);
  bool ok = write_all(fd, bytes) && (!how.sync || ::fsync(fd) == 0);
  // Kept now because close and unlinkat below may change errno.
  int why = errno;
  // Some file systems report a failed write only at close. An earlier failure keeps its own
  // reason.
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
    ok = false;
    why = errno;
  }
  // Unlinked before the flag is cleared, so a signal between the two still removes the file.
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
  temporary_live = 0;
  if (!ok) return failed("write", shown, why);
  // An fsync of the file covers its bytes; the new name is in the folder, which needs its own.
  sync();
  return "";
}

bool Folder::sync() { return ::fsync(dir_fd(handle_)) == 0; }

void remove_temporary_on_signals() {
  // install_signals in terminal.cpp sets handlers for these same four signals, so whichever runs
  // last is in force.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, on_signal);
  // A file past the size limit (ulimit -f) is then a failed write, reported and cleaned up as a
  // full disk is, rather than a signal that ends the export with half a file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
}

Folder::~Folder() {
  if (handle_ >= 0) ::close(dir_fd(handle_));
}

// The lock belongs to the open descriptor, not the process: two Folder objects opened on one
// folder exclude each other even within a process, while locking one object twice does not block.
void Folder::lock() {
  while (::flock(dir_fd(handle_), LOCK_EX) != 0 && errno == EINTR) {
  }
}

void Folder::unlock() { ::flock(dir_fd(handle_), LOCK_UN); }

Folder::Entry Folder::entry(const std::string& name) const {
  struct stat st{};
  if (::fstatat(dir_fd(handle_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Entry::none;
  // A file with a second hard link counts as `other`, as does a symbolic link, which is not
  // followed.
  return S_ISREG(st.st_mode) && st.st_nlink == 1 ? Entry::lone_file : Entry::other;
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> found;
  // closedir closes the descriptor it was given, so it gets a copy and handle_ stays open.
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
  // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO.
  int fd = ::openat(dir_fd(handle_), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Claim::unreadable;
  // A file from create_locked stays locked while its stream is open, and the system drops the lock
  // when its process dies, so a lock gained here means no holder is left.
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (free) ::unlinkat(dir_fd(handle_), name.c_str(), 0);
  ::close(fd);
  return free ? Claim::removed : Claim::held;
}

std::FILE* Folder::create_locked(const std::string& name, bool& taken, unsigned mode) {
  int fd = ::openat(dir_fd(handle_), name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
  // Lets the caller tell a name in use, where another may work, from other failures.
  taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  // The stream takes over the descriptor, so closing it also ends the lock.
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

// Goes down one folder at a time, refusing links below `root`. Only one level is emptied: a folder
// inside is not unlinked, and the final removal then fails and leaves both.
void remove_session_folder(const std::string& root, const std::string& parent,
                           const std::string& name) {
  int base = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  int up = ::openat(base, parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(base);
  if (up < 0) return;
  int dir = ::openat(up, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    // On success the stream owns `dir` and closedir closes it; otherwise it is closed by hand.
    if (DIR* d = ::fdopendir(dir)) {
      while (dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          ::unlinkat(::dirfd(d), e->d_name, 0);
      ::closedir(d);
    } else {
      ::close(dir);
    }
    ::unlinkat(up, name.c_str(), AT_REMOVEDIR);
  }
  ::close(up);
}

}  // namespace platform
