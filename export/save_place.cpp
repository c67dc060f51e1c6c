// Where a save may go, and opening it without following links out of the save folder.
#include "export/save_place.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#include "console/ascii.h"
#include "console/cp437.h"
#include "export/saved_article.h"
#include "platform/files.h"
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
int count_files(platform::Folder& dir) {
  int count = 0;
  for (const std::string& name : dir.names()) {
    if (std::string_view(name).substr(0, kPartPrefix.size()) == kPartPrefix) {
      if (dir.remove_unless_held(name) == platform::Folder::Claim::held) ++count;
    } else if (name[0] != '.') {
      ++count;
    }
  }
  return count;
}

// A fresh name for a part: the prefix and 16 random hex digits.
std::string part_name() {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(platform::random_u64()));
  return std::string(kPartPrefix) + hex;
}

// The folder locked against every other caller's save while the object lives.
class FolderLock {
 public:
  explicit FolderLock(platform::Folder& dir) : dir_(dir) { dir_.lock(); }
  ~FolderLock() { dir_.unlock(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  platform::Folder& dir_;
};

// Makes a fresh part in `dir` for a save, locked as one being written, with `mode` (less the
// umask): its stream, and its name in `part`; null when none can be made.
std::FILE* make_part(platform::Folder& dir, std::string& part, unsigned mode) {
  std::FILE* file = nullptr;
  bool taken = true;
  for (int tries = 0; !file && taken && tries < 8; ++tries) {
    part = part_name();
    file = dir.create_locked(part, taken, mode);
  }
  return file;
}

// What closing a save written as `part` of `dir` does: a whole one is renamed over `name` and the
// folder synced, so the new name lasts a crash; any other is removed. With the folder locked, so
// that a count never reads the folder halfway through a rename.
std::function<bool(bool)> finish_part(std::shared_ptr<platform::Folder> dir, const std::string& part,
                                      const std::string& name) {
  return [dir, part, name](bool whole) {
    bool placed;
    {
      FolderLock lock(*dir);
      placed = whole && dir->rename(part, name);
      if (!placed) dir->remove(part);
    }
    // The file is in place either way: a sync that fails cannot make the save a failed one.
    if (placed) dir->sync();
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
  // The caller's folder ("name", or a session's own "guest/ID"): each step made if need be, and
  // never through a link.
  const size_t slash = folder.find('/');
  auto dir = std::make_shared<platform::Folder>(root, folder.substr(0, slash));
  if (dir->open() && slash != std::string::npos) {
    std::string error;
    dir = dir->sub(folder.substr(slash + 1), folder, error);
  }
  if (!dir || !dir->open()) return Refusal::cannot_open;
  std::string part;
  std::FILE* file = nullptr;
  {
    FolderLock lock(*dir);
    const platform::Folder::Entry there = dir->entry(name);
    // A link planted in the folder (symbolic or hard) is not the caller's file to replace.
    if (there == platform::Folder::Entry::other) return Refusal::cannot_open;
    if (there == platform::Folder::Entry::none && count_files(*dir) >= kMaxFilesPerCaller)
      return Refusal::folder_full;
    if (!(file = make_part(*dir, part, 0644))) return Refusal::cannot_open;
  }
  save_file.open_stream(file, finish_part(dir, part, name));
  session::record().saved_path = root + "/" + folder + "/" + name;
  return Refusal::none;
}

// Opens a local reader's save of `path`. A regular file of one name (through a symbolic link, the
// file it names) is replaced as a remote caller's is: written aside in its folder, keeping its
// mode, and renamed over it when whole, so a failed write leaves the old file as it was. Anything
// else (a device, a file of several names, a folder this program cannot write in) is written in
// place, as the name asks.
bool open_local(const std::string& path) {
  const platform::SaveTarget t = platform::save_target(path);
  if (t.refused) return false;
  if (t.dangling || (t.exists && !t.replaceable)) return save_file.open(path);
  if (t.exists && !t.writable) return false;  // as opening it would be
  std::string folder = platform::parent(t.path);
  size_t skip = folder.size() + 1;
  if (folder.empty()) {  // beside the program, or at the root
    const bool root = t.path.front() == '/';
    folder = root ? "/" : ".";
    skip = root ? 1 : 0;
  }
  const std::string name = t.path.substr(skip);
  std::string error;
  std::shared_ptr<platform::Folder> dir =
      name.empty() ? nullptr : platform::Folder::at(folder, false, error);
  std::string part;
  std::FILE* file = dir ? make_part(*dir, part, t.exists ? t.mode : 0666) : nullptr;
  if (!file) return save_file.open(path);
  if (t.exists) platform::set_mode(file, t.mode);  // the umask does not change a file's mode
  save_file.open_stream(file, finish_part(dir, part, name));
  return true;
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
  const std::string lowered = console::ascii_lower(caller);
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
  return open_confined(p.save_dir, p.own_folder.empty() ? caller_folder(p.caller) : p.own_folder,
                       typed_name);
}

const std::string& saved_path() { return session::record().saved_path; }

}  // namespace saving
