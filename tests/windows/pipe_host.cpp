// Runs a program on pipes of Windows's own (CreatePipe) for its standard input and output, and
// relays this program's standard input to it and its output back, as a Windows program that
// starts another on pipes does. Under wine this program's own standard handles are the host's
// pipes, which some of Windows's pipe calls (PeekNamedPipe) do not take; behind it the program
// sees the pipes it would see on Windows. Ends with the program's exit status.
// Usage: pipe_host PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cstdio>
#include <string>

#include "command_line.h"
#include <thread>

namespace {

// Copies `from` to `to` until `from` ends, then closes `to` when asked.
void relay(HANDLE from, HANDLE to, bool close_after) {
  char buf[4096];
  DWORD got = 0, put = 0;
  while (::ReadFile(from, buf, sizeof buf, &got, nullptr) && got > 0)
    if (!::WriteFile(to, buf, got, &put, nullptr)) break;
  if (close_after) ::CloseHandle(to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: pipe_host PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write;
  if (!::CreatePipe(&in_read, &in_write, &inherit, 0) || !::CreatePipe(&out_read, &out_write, &inherit, 0))
    return 2;
  // The program gets its ends only.
  ::SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);

  std::string command = windows_tests::command_line(argc, argv, 1);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_read;
  si.hStdOutput = out_write;
  si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "pipe_host: cannot start %s (error %lu)\n", argv[1], ::GetLastError());
    return 2;
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(in_read);
  ::CloseHandle(out_write);
  // Input may never end before the program does: that relay is left to the end of this process.
  std::thread(relay, ::GetStdHandle(STD_INPUT_HANDLE), in_write, true).detach();
  relay(out_read, ::GetStdHandle(STD_OUTPUT_HANDLE), false);
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 2;
  ::GetExitCodeProcess(pi.hProcess, &status);
  std::fflush(nullptr);
  ::ExitProcess(status);
}
