// Files on Windows: the state folder under LOCALAPPDATA, UTF-8 paths as UTF-16, replaces with
// MoveFileExW (replace, write-through), and a save name Windows cannot create refused.
#define _CRT_RAND_S
#include "platform/files.h"

#include <io.h>

#include <cstdlib>

#include "platform/windows/names.h"
#include "platform/windows/system.h"

namespace platform {
namespace {

using windows::wide;

using windows::failed;

bool is_folder(const std::wstring& path) {
  const DWORD a = ::GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string state_folder() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  const std::string utf8 = local ? windows::narrow(local) : "";
  return windows::state_folder_in(local ? utf8.c_str() : nullptr);
}

std::string join(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

std::string parent(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos || cut == 0 || (cut == 2 && path[1] == ':')) return "";
  return path.substr(0, cut);
}

std::FILE* create_file(const std::string& path) {
  // A device's name (CON, NUL, COM1 ...) would open the device, not a file.
  if (!windows::creatable_name(windows::last_part(path))) return nullptr;
  return ::_wfopen(wide(path).c_str(), L"wb");
}

SaveTarget save_target(const std::string& path) {
  SaveTarget t;
  t.path = path;
  // A device's name (CON, NUL, COM1 ...) would open the device, not a file.
  t.refused = !windows::creatable_name(windows::last_part(path));
  const DWORD a = ::GetFileAttributesW(wide(path).c_str());
  t.exists = a != INVALID_FILE_ATTRIBUTES;
  t.replaceable = t.exists && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  t.writable = !t.exists || !(a & FILE_ATTRIBUTE_READONLY);
  return t;
}

void set_mode(std::FILE*, unsigned) {}

std::string read_small_file(const std::string& path, std::size_t most) {
  std::string text;
  HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return text;
  if (::GetFileType(h) == FILE_TYPE_DISK) {
    std::string buf(most + 1, '\0');
    DWORD got = 0;
    while (text.size() <= most &&
           ::ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0)
      text.append(buf.data(), got);
  }
  ::CloseHandle(h);
  return text;
}

std::string make_folders(const std::string& path, Making) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '\\' && path[i] != '/') continue;
    const std::string prefix = path.substr(0, i);
    if (prefix.size() == 2 && prefix[1] == ':') continue;  // a drive
    const std::wstring w = wide(prefix);
    if (::CreateDirectoryW(w.c_str(), nullptr)) continue;
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS && is_folder(w)) continue;
    if (error == ERROR_ALREADY_EXISTS) return failed("make the folder", prefix, ERROR_DIRECTORY);
    if (!is_folder(w)) return failed("make the folder", prefix, error);
  }
  return "";
}

std::string replace_file(const std::string& path, std::string_view bytes, Making how) {
  const std::string folder = parent(path).empty() ? "." : parent(path);
  std::string error;
  std::shared_ptr<Folder> dir = Folder::at(folder, false, error);
  if (!dir) return failed("write", path, ::GetLastError());
  return dir->replace(std::string(windows::last_part(path)), bytes, path, how);
}

// An export's temporary file is removed by the export's own failure path; a Ctrl-C that ends it
// leaves a .tmp file, which the next replace does not mind.
void remove_temporary_on_signals() {}

bool sync_stream(std::FILE* file) {
  return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
}

std::uint64_t random_u64() {
  unsigned int high = 0, low = 0;
  if (::rand_s(&high) != 0 || ::rand_s(&low) != 0)
    return static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32 ^ ::GetTickCount64();
  return static_cast<std::uint64_t>(high) << 32 | low;
}

void sleep_for(double seconds) { ::Sleep(static_cast<DWORD>(seconds * 1000)); }

}  // namespace platform
