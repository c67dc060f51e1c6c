// Files as the system keeps them: the state folder, reading a small file, making folders,
// replacing a file atomically, a folder held open for confined saves (locks, parts, renames),
// syncing, random bytes and a sleep.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// --- Paths ---

// The folder this program keeps its state in for this user (the reading position), made by
// whoever writes there first; "" when the environment names none.
std::string state_folder();

// `folder` and `name` joined with the system's separator.
std::string join(const std::string& folder, const std::string& name);

// The folder part of `path` ("" when it names none, or only the root).
std::string parent(const std::string& path);

// --- Whole files ---

// `path` (UTF-8) created or truncated for writing, as a stream; null when it cannot be (or names
// a device where the system has such names).
std::FILE* create_file(const std::string& path);

// What a local save of `path` would write over.
struct SaveTarget {
  std::string path;          // where the file is (a symbolic link followed)
  bool refused = false;      // a name this system cannot make a file of (a device's)
  bool dangling = false;     // a link to nothing: opening makes what it names
  bool exists = false;
  bool replaceable = false;  // a regular file of one name: written aside and renamed over
  bool writable = true;      // the file there may be written
  unsigned mode = 0666;      // its permission bits (POSIX)
};
SaveTarget save_target(const std::string& path);

// Gives the open `file` the permission bits `mode` as they are (no umask); nothing where the
// system has none.
void set_mode(std::FILE* file, unsigned mode);

// The bytes of `path` when it is a regular file of at most `most` bytes (a longer one gives its
// first `most` + some, which the caller refuses); "" otherwise. Never waits on a device or a FIFO.
std::string read_small_file(const std::string& path, std::size_t most);

// How a file or folder is made.
struct Making {
  bool owner_only = false;  // readable by its owner only (else as the umask allows)
  bool sync = false;        // on disk, the rename included, before returning
};

// Makes `path` and every missing folder above it. "" when done, else the message for the reader
// ("cannot make the folder F: why").
std::string make_folders(const std::string& path, Making how = {});

// Writes `bytes` as `path` (its folder must exist) through a temporary file beside it, renamed
// over the old one, so that `path` is either the old file or the whole new one. "" when done, else
// the message ("cannot write P: why"), leaving no temporary file behind.
std::string replace_file(const std::string& path, std::string_view bytes, Making how = {});

// A terminating signal while replace_file writes removes the temporary file, and a file past the
// size limit is a failed write rather than the program's end (for the exports).
void remove_temporary_on_signals();

// The stream's bytes on the disk (a file that is about to replace another); false when not.
bool sync_stream(std::FILE* file);

// Removes the folder `name` inside `root`/`parent` with the files in it, through no link; nothing
// when it is not there (an anonymous caller's session folder, at the session's end).
void remove_session_folder(const std::string& root, const std::string& parent,
                           const std::string& name);

// --- A folder held open, for saves confined to it ---

class Folder {
 public:
  // `name` inside the folder `root`, made (owner only) when missing, never through a link; not
  // open() when either cannot be had.
  Folder(const std::string& root, const std::string& name);

  // The folder `path` as named (a link given is followed), made when missing and `make` (its
  // parent must exist); null with `error` ("cannot make the folder P: why") when not.
  static std::shared_ptr<Folder> at(const std::string& path, bool make, std::string& error);

  // The folder `name` in this one, made when missing, never through a link; null with `error`
  // (naming it `shown`) when not.
  std::shared_ptr<Folder> sub(const std::string& name, const std::string& shown,
                              std::string& error) const;

  // Writes `bytes` as `name` in this folder through a temporary file beside it, renamed over the
  // old one (a link under `name` is replaced, not written through), then the folder synced; with
  // `how.sync` the file too. "" when done, else the message, naming the file `shown`.
  std::string replace(const std::string& name, std::string_view bytes, const std::string& shown,
                      Making how = {});

  // The folder's own entries on the disk (a rename in it lasts a crash); false when not.
  bool sync();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  bool open() const { return handle_ != -1; }

  // Held against every other process's lock on the folder (lock waits; unlock lets go).
  void lock();
  void unlock();

  // What the folder holds under `name`.
  enum class Entry { none, lone_file, other };  // other: a link, a folder, a file of two names
  Entry entry(const std::string& name) const;

  // The names the folder holds ("." and ".." left out).
  std::vector<std::string> names() const;

  // Removes the file `name` unless another open file holds its lock.
  enum class Claim { removed, held, unreadable };
  Claim remove_unless_held(const std::string& name);

  // A new file `name`, made here with `mode` (POSIX permission bits, less the umask; where the
  // system has none, ignored) and locked while it is open, as a stream to write; null when it
  // cannot be made (`taken` says the name was there already).
  std::FILE* create_locked(const std::string& name, bool& taken, unsigned mode = 0644);

  // Renames `from` over `to` inside the folder; false when it cannot.
  bool rename(const std::string& from, const std::string& to);
  void remove(const std::string& name);

 private:
  Folder() = default;
  long long handle_ = -1;  // the folder held open (the system's handle)
  std::string path_;       // where it is, for systems that name files by path
  long long lock_ = -1;    // the folder's lock, where it is a file of its own
};

// --- The rest ---

// 64 random bits from the system (a time and the process's number when it has none).
std::uint64_t random_u64();

// Sleeps for `seconds`, whatever signals come meanwhile.
void sleep_for(double seconds);

}  // namespace platform
