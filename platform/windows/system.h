// What the Windows side's files share: the system's headers, a program handle's number as the
// system's handle, and UTF-8 <-> UTF-16.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace platform::windows {

// 0, 1 and 2 are the standard handles; any other number is a handle as it is (a door's socket).
HANDLE handle_of(int fd);

// A number above the standard ones: a socket a board handed over.
inline bool is_socket(int fd) { return fd > 2; }

// `fd` is a console (its input or its screen buffer).
bool is_console(int fd);

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// "cannot WHAT PATH: the system's words for `error`".
std::string failed(const std::string& what, const std::string& path, DWORD error);

// Winsock started once for the process; false when it cannot be.
bool start_winsock();

}  // namespace platform::windows
