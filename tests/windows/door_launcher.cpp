// A Windows board's part in a door test: listens on 127.0.0.1, takes one caller, writes a
// DOOR32.SYS naming the accepted socket and starts the door with the socket inherited, as a board
// does; ends with the door's exit status.
//   door_launcher PORT-FILE DROP-FILE DOOR.EXE [DOOR OPTIONS...]
// The port it listens on is written to PORT-FILE once it listens.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: door_launcher PORT-FILE DROP-FILE DOOR.EXE [OPTIONS...]\n", stderr);
    return 2;
  }
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return 3;
  SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      ::listen(listener, 1) != 0)
    return 3;
  int size = sizeof at;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
  if (FILE* f = std::fopen(argv[1], "w")) {
    std::fprintf(f, "%d\n", ntohs(at.sin_port));
    std::fclose(f);
  }
  SOCKET caller = ::accept(listener, nullptr, nullptr);
  if (caller == INVALID_SOCKET) return 3;
  ::SetHandleInformation(reinterpret_cast<HANDLE>(caller), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  if (FILE* f = std::fopen(argv[2], "wb")) {
    std::fprintf(f, "2\r\n%llu\r\n38400\r\nTest Board\r\n7\r\nAda Lovelace\r\nada\r\n100\r\n30\r\n1\r\n1\r\n",
                 static_cast<unsigned long long>(caller));
    std::fclose(f);
  }
  std::string command = std::string("\"") + argv[3] + "\" --door \"" + argv[2] + "\"";
  for (int i = 4; i < argc; ++i) command += std::string(" \"") + argv[i] + "\"";
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION child{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &child))
    return 4;
  ::closesocket(caller);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(child.hProcess, &status);
  return static_cast<int>(status);
}
