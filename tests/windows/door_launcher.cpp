// The board's side of a door call on Windows, for the end-to-end tests: listens on 127.0.0.1 at a
// free port (written to PORTFILE), accepts one caller, writes a DOOR32.SYS naming comm type 2 and
// the accepted socket's handle to DROPFILE, and starts the door with that socket inherited, as a
// Windows board does. It keeps its own handle of the socket until the door ends, and ends with
// the door's exit status.
// Usage: door_launcher PORTFILE DROPFILE DOOR [ARGUMENTS...]
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "command_line.h"

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "door_launcher: %s (error %lu)\n", what, GetLastError());
  return 2;
}

bool write_text(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The listening socket's port, once it listens on 127.0.0.1.
SOCKET listen_on_loopback(unsigned& port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 1) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  port = ntohs(a.sin_port);
  return s;
}

// The drop file: comm type, handle, baud, board software, user record, real name, handle,
// security level, minutes left, emulation (1: ANSI), node.
std::string door32(SOCKET caller) {
  std::string lines[] = {"2", std::to_string(static_cast<unsigned long long>(caller)), "38400",
                         "Test Board 1.0", "7", "Ada Quill", "Ada", "30", "45", "1", "1"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: door_launcher PORTFILE DROPFILE DOOR [ARGUMENTS...]\n", stderr);
    return 2;
  }
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return fail("WSAStartup");
  unsigned port = 0;
  SOCKET listener = listen_on_loopback(port);
  if (listener == INVALID_SOCKET) return fail("cannot listen on 127.0.0.1");
  if (!write_text(argv[1], std::to_string(port) + "\n")) return fail("cannot write the port file");
  SOCKET caller = accept(listener, nullptr, nullptr);
  closesocket(listener);
  if (caller == INVALID_SOCKET) return fail("accept");
  if (!SetHandleInformation(reinterpret_cast<HANDLE>(caller), HANDLE_FLAG_INHERIT,
                            HANDLE_FLAG_INHERIT))
    return fail("cannot make the caller's socket inheritable");
  if (!write_text(argv[2], door32(caller))) return fail("cannot write the drop file");

  std::string command = windows_tests::command_line(argc, argv, 3);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    return fail("cannot start the door");
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  closesocket(caller);
  WSACleanup();
  return static_cast<int>(status);
}
