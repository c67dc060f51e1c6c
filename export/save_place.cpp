// Where a save may go, and opening it without following links out of the save folder.
#include "export/save_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "console/cp437.h"
#include "export/saved_article.h"
#include "session/policy.h"

namespace exporter {
namespace {

constexpr size_t kMaxFolderName = 40;
constexpr const char* kGuest = "guest";

std::string g_saved_path;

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

// Regular files in the folder open as `dir` (the save folder of one caller holds nothing else).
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
    if (e->d_name[0] != '.') ++count;
  }
  ::closedir(d);
  return count;
}

// Opens `name` for writing inside the caller's folder under `root`: the folder is made if need
// be, neither it nor the file may be a symbolic link, and the file must be a regular one with no
// other name.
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
  struct stat st{};
  bool exists = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && count_files(dir) >= kMaxFilesPerCaller) {
    ::close(dir);
    return Refusal::folder_full;
  }
  // O_NONBLOCK: a FIFO planted under the name must not hold the program; it is refused below.
  int fd = ::openat(dir, name.c_str(),
                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  ::close(dir);
  if (fd < 0) return Refusal::cannot_open;
  // A hard link planted in the folder would let the save overwrite the file it shares.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      ::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0 || !save_file.open_fd(fd)) {
    ::close(fd);
    return Refusal::cannot_open;
  }
  g_saved_path = root + "/" + folder + "/" + name;
  return Refusal::none;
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
  if (name.empty() || name.front() == '.') return false;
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
    g_saved_path = host_path(typed_name);
    return save_file.open(g_saved_path) ? Refusal::none : Refusal::cannot_open;
  }
  if (!plain_file_name(typed_name)) return Refusal::cannot_open;
  return open_confined(p.save_dir, caller_folder(p.caller), typed_name);
}

const std::string& saved_path() { return g_saved_path; }

}  // namespace exporter
