// Files as the system keeps them: the state folder, reading a small file, making folders,
// replacing a file atomically, a folder held open for confined saves (locks, parts, renames),
// syncing, random bytes and a sleep.
#pragma once

#include <cstdint>
#include <cstdio>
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

// --- A folder held open, for saves confined to it ---

class Folder {
 public:
  // `name` inside the folder `root`, made (owner only) when missing, never through a link; not
  // open() when either cannot be had.
  Folder(const std::string& root, const std::string& name);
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

  // A new file `name`, made here and locked while it is open, as a stream to write; null when it
  // cannot be made (`taken` says the name was there already).
  std::FILE* create_locked(const std::string& name, bool& taken);

  // Renames `from` over `to` inside the folder; false when it cannot.
  bool rename(const std::string& from, const std::string& to);
  void remove(const std::string& name);

 private:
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
