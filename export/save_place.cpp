// Where a save may go, and opening it without following links out of the save folder.
#include "export/save_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <string_view>

#include "console/cp437.h"
#include "export/saved_article.h"
#include "session/record.h"

namespace saving {
namespace {

constexpr size_t kMaxFolderName = 40;
constexpr const char* kGuest = "guest";

// A byte a plain file name may hold.
bool plain_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// The name as the file system spells it: CP437 letters beyond ASCII become UTF-8.
std::string host_path(const std::string& cp437_name) {
  std::string path;
  for (char c : cp437_name) {
    auto b = static_cast<uint8_t>(c);
    if (b < 128)
      path += c;
    else
      path += console::cp437_utf8(b);
  }
  return path;
}

// A save is written under a name of this shape and renamed into place when it is whole; the
// writer holds a lock on it meanwhile, so one nobody holds is left from a writer that died.
constexpr std::string_view kPartPrefix = ".quillpost-save-";

// The folder's file count that the cap is held to: every file but the hidden ones, and the saves
// being written (each will become a file). A part nobody writes any more is removed.
int count_files(int dir) {
  int copy = ::dup(dir);
  if (copy < 0) return kMaxFilesPerCaller;
  DIR* d = ::fdopendir(copy);
  if (!d) {
    ::close(copy);
    return kMaxFilesPerCaller;
  }
  int count = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name.substr(0, kPartPrefix.size()) == kPartPrefix) {
      int part = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (part < 0) continue;
      if (::flock(part, LOCK_EX | LOCK_NB) == 0)
        ::unlinkat(dir, e->d_name, 0);
      else
        ++count;
      ::close(part);
    } else if (name[0] != '.') {
      ++count;
    }
  }
  ::closedir(d);
  return count;
}

// A fresh name for a part: the prefix and 16 random hex digits.
std::string part_name() {
  uint64_t r = 0;
  if (::getrandom(&r, sizeof r, 0) != sizeof r)
    r = static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(::time(nullptr));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r));
  return std::string(kPartPrefix) + hex;
}

// The folder `dir` locked against every other caller's save while the object lives.
class FolderLock {
 public:
  explicit FolderLock(int dir) : dir_(dir) {
    while (::flock(dir_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() { ::flock(dir_, LOCK_UN); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int dir_;
};

// Makes a fresh part in `dir` for a save, locked as one being written, with `mode` (less the
// umask). Returns its descriptor and sets `part` to its name, or -1.
int make_part(int dir, std::string& part, mode_t mode) {
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 8; ++tries) {
    part = part_name();
    fd = ::openat(dir, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    ::unlinkat(dir, part.c_str(), 0);
    fd = -1;
  }
  return fd;
}

// What closing a save written as `part` of `dir` does: a whole one is renamed over `name` and the
// folder synced, so the new name lasts a crash; any other is removed. With the folder locked, so
// that a count never reads the folder halfway through a rename. Closes `dir`.
std::function<bool(bool)> finish_part(int dir, const std::string& part, const std::string& name) {
  return [dir, part, name](bool whole) {
    bool placed;
    {
      FolderLock lock(dir);
      placed = whole && ::renameat(dir, part.c_str(), dir, name.c_str()) == 0;
      if (!placed) ::unlinkat(dir, part.c_str(), 0);
    }
    // The file is in place either way: a sync that fails cannot make the save a failed one.
    if (placed) ::fsync(dir);
    ::close(dir);
    return placed;
  };
}

// Opens a save of `name` inside the caller's folder under `root`: the folder is made if need be
// and may not be a symbolic link; what is there under the name must be a regular file with no
// other name. The save is written aside, in a part of the same folder, and renamed over the name
// only when every byte is on the disk, so a save cut short (a full disk, two callers at once)
// leaves the name as it was and nothing else. The cap is counted, and the part made, with the
// folder locked, so it holds however many callers save at once.
Refusal open_confined(const std::string& root, const std::string& folder,
                      const std::string& name) {
  int base = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return Refusal::cannot_open;
  if (::mkdirat(base, folder.c_str(), 0700) != 0 && errno != EEXIST) {
    ::close(base);
    return Refusal::cannot_open;
  }
  int dir = ::openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(base);
  if (dir < 0) return Refusal::cannot_open;
  std::string part;
  int fd = -1;
  Refusal refused = Refusal::none;
  {
    FolderLock lock(dir);
    struct stat st{};
    bool exists = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // A link planted in the folder (symbolic or hard) is not the caller's file to replace.
    if (exists && (!S_ISREG(st.st_mode) || st.st_nlink != 1)) {
      refused = Refusal::cannot_open;
    } else if (!exists && count_files(dir) >= kMaxFilesPerCaller) {
      refused = Refusal::folder_full;
    } else if ((fd = make_part(dir, part, 0644)) < 0) {
      refused = Refusal::cannot_open;
    }
  }
  if (refused != Refusal::none) {
    ::close(dir);
    return refused;
  }
  if (!save_file.open_fd(fd, finish_part(dir, part, name))) {
    finish_part(dir, part, name)(false);
    ::close(fd);
    return Refusal::cannot_open;
  }
  session::record().saved_path = root + "/" + folder + "/" + name;
  return Refusal::none;
}

// Opens a local reader's save of `path`. A regular file of one name (through a symbolic link, the
// file it names) is replaced as a remote caller's is: written aside in its folder, keeping its
// mode, and renamed over it when whole, so a failed write leaves the old file as it was. Anything
// else (a device, a file of several names, a folder this program cannot write in) is written in
// place, as the name asks.
bool open_local(const std::string& path) {
  std::string target = path;
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return save_file.open(path);  // a link to nothing: opening makes what it names
    target = real;
    std::free(real);
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || st.st_nlink != 1)) return save_file.open(path);
  if (exists && ::access(target.c_str(), W_OK) != 0) return false;  // as opening it would be
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  int dir = name.empty() ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string part;
  int fd = dir < 0 ? -1 : make_part(dir, part, exists ? st.st_mode & 07777 : 0666);
  if (fd < 0) {
    if (dir >= 0) ::close(dir);
    return save_file.open(path);
  }
  if (exists) ::fchmod(fd, st.st_mode & 07777);  // the umask does not change a file's mode
  if (save_file.open_fd(fd, finish_part(dir, part, name))) return true;
  finish_part(dir, part, name)(false);
  ::close(fd);
  return false;
}

// FNV-1a, 64 bits: a stable tag for a name that had to change, long enough that no two names
// worth telling apart are found to share one.
uint64_t name_hash(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

bool plain_file_name(std::string_view name) {
  // A leading dash would read as an option to a program given the name (sz among them).
  if (name.empty() || name.front() == '.' || name.front() == '-') return false;
  for (char c : name)
    if (!plain_byte(c)) return false;
  return true;
}

std::string caller_folder(std::string_view caller) {
  if (caller.empty()) return kGuest;
  std::string lowered(caller);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string folder = lowered;
  for (char& c : folder)
    if (!plain_byte(c)) c = '_';
  size_t dots = folder.find_first_not_of('.');
  folder.erase(0, dots == std::string::npos ? folder.size() : dots);
  if (folder.size() > kMaxFolderName) folder.resize(kMaxFolderName);
  // "guest" is the folder of callers without a name; one who is called that gets their own.
  // The tag follows a '+', which a name made safe never holds: a name left as it was can never
  // be another's tagged folder.
  if (folder != lowered || folder == kGuest) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "%s+%016llx", folder.empty() ? "caller" : "",
                  static_cast<unsigned long long>(name_hash(caller)));
    folder += tag;
  }
  return folder;
}

Refusal open_save(const std::string& typed_name) {
  const session::Policy& p = session::policy();
  if (p.save_dir.empty()) {
    std::string& saved = session::record().saved_path;
    saved = host_path(typed_name);
    return open_local(saved) ? Refusal::none : Refusal::cannot_open;
  }
  if (!plain_file_name(typed_name)) return Refusal::cannot_open;
  return open_confined(p.save_dir, caller_folder(p.caller), typed_name);
}

const std::string& saved_path() { return session::record().saved_path; }

}  // namespace saving
