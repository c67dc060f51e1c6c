// The Windows side's shared helpers.
#include "platform/windows/system.h"

namespace platform::windows {

HANDLE handle_of(int fd) {
  switch (fd) {
    case 0: return ::GetStdHandle(STD_INPUT_HANDLE);
    case 1: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case 2: return ::GetStdHandle(STD_ERROR_HANDLE);
    // Going through intptr_t keeps the sign, so -1 becomes INVALID_HANDLE_VALUE, which is_closed
    // tests for.
    default: return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
  }
}

bool is_console(int fd) {
  DWORD mode = 0;
  // The call succeeds only on a console handle, so its success is the answer and the mode itself
  // is dropped.
  return !is_socket(fd) && ::GetConsoleMode(handle_of(fd), &mode) != 0;
}

std::wstring wide(std::string_view utf8) {
  // The conversion call rejects a length of zero, so empty text returns before it.
  if (utf8.empty()) return {};
  // This first call only measures; given an explicit length, it counts no terminating NUL.
  int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string failed(const std::string& what, const std::string& path, DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores its own buffer's address in `text`, hence the cast and
  // the LocalFree below.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string why = n ? narrow(std::wstring_view(text, n)) : "error " + std::to_string(error);
  if (text) ::LocalFree(text);
  // System messages usually end in ".\r\n", which would break the one-line result.
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == '.'))
    why.pop_back();
  return "cannot " + what + " " + path + ": " + why;
}

bool start_winsock() {
  // The static runs WSAStartup on the first call only; a failure is remembered, not retried.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace platform::windows
