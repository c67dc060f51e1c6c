// A Windows command line from arguments, for the test programs that start quillpost.exe.
#pragma once

#include <string>

namespace windows_tests {

// One argument as CreateProcess's command line takes it back apart: quoted, with the
// backslashes before a quote doubled.
inline std::string quoted(const std::string& arg) {
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  return out + "\"";
}

// The command line of argv[first] onwards.
inline std::string command_line(int argc, char** argv, int first) {
  std::string command;
  for (int i = first; i < argc; ++i) command += (i > first ? " " : "") + quoted(argv[i]);
  return command;
}

}  // namespace windows_tests
