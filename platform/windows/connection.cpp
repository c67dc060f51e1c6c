// A remote caller's connection on Windows: the socket a board hands its door by number (inherited,
// so under some hosts only recv, select, ReadFile and WriteFile work on it), no system log, files
// opened by their UTF-16 names.
#include "platform/connection.h"

#include <ws2tcpip.h>

#include <algorithm>

#include "platform/terminal.h"
#include "platform/windows/system.h"

namespace platform {
namespace {

using windows::handle_of;
using windows::wide;

}  // namespace

HandleKind handle_kind(int fd) {
  if (!windows::is_socket(fd)) return HandleKind::other;
  windows::start_winsock();
  HANDLE h = handle_of(fd);
  DWORD flags = 0;
  if (!::GetHandleInformation(h, &flags)) return HandleKind::missing;
  int type = 0, size = sizeof type;
  if (::getsockopt(static_cast<SOCKET>(fd), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type),
                   &size) == 0)
    return type == SOCK_STREAM ? HandleKind::connection : HandleKind::other;
  // A socket Winsock does not know as its own (inherited under wine) is still a pipe-like handle
  // that select and recv take.
  return ::GetFileType(h) == FILE_TYPE_PIPE ? HandleKind::connection : HandleKind::other;
}

// A Windows board hands a door the COM port's handle, which this build does not drive.
bool serial_on_standard_io() { return false; }

Peer peer_of(int fd) {
  Peer peer;
  if (!windows::is_socket(fd)) return peer;
  sockaddr_storage addr{};
  int len = sizeof addr;
  if (::getpeername(static_cast<SOCKET>(fd), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return peer;
  char host[INET6_ADDRSTRLEN] = "";
  if (addr.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return {Peer::Kind::inet, host, ntohs(in->sin_port)};
  }
  if (addr.ss_family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    return {Peer::Kind::inet6, host, ntohs(in6->sin6_port)};
  }
  return peer;
}

void send_once(int fd, std::string_view bytes, bool) {
  if (windows::is_socket(fd) &&
      ::send(static_cast<SOCKET>(fd), bytes.data(), static_cast<int>(bytes.size()), 0) >= 0)
    return;
  DWORD put = 0;
  ::WriteFile(handle_of(fd), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
}

long read_within(int fd, char* buf, std::size_t most, int timeout_ms) {
  const Ready r = wait(fd, Listen::input, timeout_ms);
  if (!r.readable) return -1;
  return read_input(fd, buf, most);
}

FileRead read_regular_file(const std::string& path, std::size_t most,
                           const std::function<bool(const std::string&)>&, std::string& text,
                           std::string& error) {
  HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = "cannot open it (error " + std::to_string(::GetLastError()) + ")";
    return FileRead::failed;
  }
  FileRead result = FileRead::ok;
  LARGE_INTEGER size{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size)) {
    result = FileRead::not_regular;
  } else if (static_cast<unsigned long long>(size.QuadPart) > most) {
    result = FileRead::too_large;
  } else {
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0 && text.size() <= most)
      text.append(buf, got);
  }
  ::CloseHandle(h);
  return result;
}

long long file_size(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool writable_folder(const std::string& path) {
  const DWORD a = ::GetFileAttributesW(wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) &&
         !(a & FILE_ATTRIBUTE_READONLY);
}

bool has_system_log() { return false; }
void open_system_log() {}
void system_log(const std::string&) {}
void close_system_log() {}
bool system_log_reachable(const std::string&) { return false; }

int open_log_file(const std::string& path, std::string& error) {
  HANDLE h = ::CreateFileW(wide(path).c_str(), FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = "cannot open it (error " + std::to_string(::GetLastError()) + ")";
    return -1;
  }
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    error = "not a regular file";
    return -1;
  }
  return static_cast<int>(reinterpret_cast<intptr_t>(h));
}

void close_handle(int fd) { ::CloseHandle(handle_of(fd)); }

// One WriteFile of an appending handle: the system writes it whole or fails it.
void append_whole(int fd, std::string_view bytes) { send_once(fd, bytes, true); }

long process_id() { return static_cast<long>(::GetCurrentProcessId()); }

bool local_time(std::time_t when, std::tm& out) { return ::localtime_s(&out, &when) == 0; }

}  // namespace platform
