// A save folder on Windows: named by its path, never a link (a reparse point) itself; its lock a
// mutex named for it; parts locked with LockFileEx as they are written, so a part nobody holds
// is one left from a writer that died.
#include <fcntl.h>
#include <io.h>

#include <cstring>

#include "platform/files.h"
#include "platform/windows/names.h"
#include "platform/windows/system.h"

namespace platform {
namespace {

using windows::wide;

HANDLE as_handle(long long h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }
long long as_number(HANDLE h) { return static_cast<long long>(reinterpret_cast<intptr_t>(h)); }

// What a file's whole length locked exclusively takes.
bool lock_whole(HANDLE h, bool wait) {
  OVERLAPPED at{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return ::LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &at) != 0;
}

// Holds the folder `path` open, so it cannot be renamed away or replaced while it is written in.
long long hold(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  return h == INVALID_HANDLE_VALUE ? -1 : as_number(h);
}

// Writes `bytes` to a new file `temp`, on the disk when `sync`: 0, or the error.
DWORD write_new(const std::wstring& temp, std::string_view bytes, bool sync) {
  HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ::GetLastError();
  DWORD error = 0;
  while (!bytes.empty() && !error) {
    DWORD put = 0;
    const auto size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20));
    if (!::WriteFile(h, bytes.data(), size, &put, nullptr) || put == 0)
      error = ::GetLastError();
    else
      bytes.remove_prefix(put);
  }
  if (!error && sync && !::FlushFileBuffers(h)) error = ::GetLastError();
  if (!::CloseHandle(h) && !error) error = ::GetLastError();
  return error;
}

// Renames `from` over `to` with POSIX semantics (Windows 10 and later): the old file goes even
// while another handle holds it open, and that handle keeps reading the old bytes.
bool rename_over_open(const std::wstring& from, const std::wstring& to) {
  HANDLE h = ::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string buf(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t), '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
  // The flags share their place with the older BOOLEAN (the struct's padding holds the rest).
  constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;
  const DWORD flags = kReplaceIfExists | kPosixSemantics;
  std::memcpy(&info->ReplaceIfExists, &flags, sizeof flags);
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, to.c_str(), to.size() * sizeof(wchar_t));
  constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);  // FileRenameInfoEx
  const bool ok = ::SetFileInformationByHandle(h, kRenameInfoEx, info,
                                               static_cast<DWORD>(buf.size())) != 0;
  ::CloseHandle(h);
  return ok;
}

// Puts `from` in place of `to`, on the disk when it returns: 0, or the error. A file another
// handle holds open (sharing its deletion) cannot be replaced by MoveFileExW; the POSIX rename
// can.
DWORD move_over(const std::wstring& from, const std::wstring& to) {
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  const DWORD error = ::GetLastError();
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return error;
  // (ReplaceFileW is no way out: where it fails it may leave a file of its own behind.)
  return rename_over_open(from, to) ? 0 : error;
}

}  // namespace

std::shared_ptr<Folder> Folder::at(const std::string& path, bool make, std::string& error) {
  const std::wstring w = wide(path);
  if (make && !::CreateDirectoryW(w.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    error = windows::failed("make the folder", path, ::GetLastError());
    return nullptr;
  }
  const DWORD a = ::GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
    error = windows::failed("make the folder", path, a == INVALID_FILE_ATTRIBUTES
                                                        ? ::GetLastError() : ERROR_DIRECTORY);
    return nullptr;
  }
  std::shared_ptr<Folder> dir(new Folder());
  dir->path_ = path;
  dir->handle_ = hold(w);
  return dir;
}

std::shared_ptr<Folder> Folder::sub(const std::string& name, const std::string& shown,
                                    std::string& error) const {
  const std::string path = path_ + "\\" + name;
  const std::wstring w = wide(path);
  if (!::CreateDirectoryW(w.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    error = windows::failed("make the folder", shown, ::GetLastError());
    return nullptr;
  }
  // Never through a link (a junction or a symbolic link to a folder elsewhere).
  const DWORD a = ::GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY) ||
      (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    error = windows::failed("make the folder", shown, ERROR_DIRECTORY);
    return nullptr;
  }
  std::shared_ptr<Folder> dir(new Folder());
  dir->path_ = path;
  dir->handle_ = hold(w);
  return dir;
}

std::string Folder::replace(const std::string& name, std::string_view bytes,
                            const std::string& shown, Making how) {
  if (!windows::creatable_name(name)) return windows::failed("write", shown, ERROR_INVALID_NAME);
  static unsigned counter = 0;
  DWORD error = ERROR_FILE_EXISTS;
  std::wstring temp;
  for (int attempt = 0; error == ERROR_FILE_EXISTS && attempt < 100; ++attempt) {
    temp = wide(path_ + "\\.quillpost-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(++counter) + ".tmp");
    error = write_new(temp, bytes, how.sync);
  }
  if (!error) error = move_over(temp, wide(path_ + "\\" + name));
  if (error) {
    ::DeleteFileW(temp.c_str());
    return windows::failed("write", shown, error);
  }
  return "";
}

// MoveFileExW with MOVEFILE_WRITE_THROUGH has the rename on the disk when it returns.
bool Folder::sync() { return true; }

Folder::Folder(const std::string& root, const std::string& name) {
  path_ = root + "\\" + name;
  const std::wstring w = wide(path_);
  ::CreateDirectoryW(w.c_str(), nullptr);
  const DWORD a = ::GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY) ||
      (a & FILE_ATTRIBUTE_REPARSE_POINT))
    return;
  handle_ = hold(w);  // held open, so it cannot be renamed away while the save is made
}

Folder::~Folder() {
  if (lock_ != -1) ::CloseHandle(as_handle(lock_));
  if (handle_ != -1) ::CloseHandle(as_handle(handle_));
}

// The folder's lock is a mutex named for its path (no file of ours is left in the reader's
// folder): every process that saves there at once waits on the same one.
void Folder::lock() {
  uint64_t h = 14695981039346656037ull;  // FNV-1a of the path in upper case
  for (wchar_t c : wide(path_)) {
    const auto upper = reinterpret_cast<uintptr_t>(
        ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(c))));
    h ^= upper & 0xFFFF;
    h *= 1099511628211ull;
  }
  const std::wstring name = L"Local\\quillpost-folder-" + std::to_wstring(h);
  HANDLE m = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (!m) return;
  const DWORD got = ::WaitForSingleObject(m, INFINITE);
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
    ::CloseHandle(m);
    return;
  }
  lock_ = as_number(m);
}

void Folder::unlock() {
  if (lock_ == -1) return;
  ::ReleaseMutex(as_handle(lock_));
  ::CloseHandle(as_handle(lock_));
  lock_ = -1;
}

Folder::Entry Folder::entry(const std::string& name) const {
  // A device's name is no file of the caller's, whatever the folder holds.
  if (!windows::creatable_name(name)) return Entry::other;
  HANDLE h = ::CreateFileW(wide(path_ + "\\" + name).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return Entry::none;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool lone = ::GetFileInformationByHandle(h, &info) && info.nNumberOfLinks == 1 &&
                    !(info.dwFileAttributes &
                      (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  ::CloseHandle(h);
  return lone ? Entry::lone_file : Entry::other;
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> found;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(wide(path_ + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return found;
  do {
    std::string name = windows::narrow(data.cFileName);
    if (name != "." && name != "..") found.push_back(std::move(name));
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return found;
}

Folder::Claim Folder::remove_unless_held(const std::string& name) {
  HANDLE h = ::CreateFileW(wide(path_ + "\\" + name).c_str(), GENERIC_READ | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Claim::unreadable;
  const bool free = lock_whole(h, false);
  if (free) {
    FILE_DISPOSITION_INFO gone{TRUE};
    ::SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
  }
  ::CloseHandle(h);
  return free ? Claim::removed : Claim::held;
}

std::FILE* Folder::create_locked(const std::string& name, bool& taken, unsigned) {
  // Others may read it and rename it (our own rename into place, while it is open), never lock it.
  HANDLE h = ::CreateFileW(wide(path_ + "\\" + name).c_str(), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  taken = h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS;
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = lock_whole(h, false)
                     ? ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY)
                     : -1;
  std::FILE* file = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
  if (!file) {
    FILE_DISPOSITION_INFO gone{TRUE};
    ::SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    if (fd >= 0) ::_close(fd);
    else ::CloseHandle(h);
  }
  return file;
}

bool Folder::rename(const std::string& from, const std::string& to) {
  return move_over(wide(path_ + "\\" + from), wide(path_ + "\\" + to)) == 0;
}

void Folder::remove(const std::string& name) { ::DeleteFileW(wide(path_ + "\\" + name).c_str()); }

void remove_session_folder(const std::string& root, const std::string& parent,
                           const std::string& name) {
  const std::wstring up = wide(root + "\\" + parent), dir = up + L"\\" + wide(name);
  for (const std::wstring& w : {up, dir}) {
    const DWORD a = ::GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY) ||
        (a & FILE_ATTRIBUTE_REPARSE_POINT))
      return;  // not there, or a link
  }
  WIN32_FIND_DATAW found;
  HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::DeleteFileW((dir + L"\\" + found.cFileName).c_str());
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
  }
  ::RemoveDirectoryW(dir.c_str());
}

}  // namespace platform
