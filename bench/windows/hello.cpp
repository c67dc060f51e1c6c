// The smallest console program of the Windows toolchain (static, as quillpost.exe is): what
// starting a process under wine costs, for bench/wine_startup.py.
#include <cstdio>

int main() {
  std::fputs("hello\n", stdout);
  return 0;
}
