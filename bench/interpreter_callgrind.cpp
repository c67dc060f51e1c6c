// Feeds the benchmark's 1 MB DOS-ANSI stream to the screen model N times, for counting
// instructions per byte:
//   valgrind --tool=callgrind ./interpreter_callgrind 4
// and divide the feed() total by 4 MB (the program prints the byte count).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/interpreter_stream.h"
#include "console/screen_model.h"

int main(int argc, char** argv) {
  const int times = argc > 1 ? std::atoi(argv[1]) : 1;
  const bench::StreamKind kind =
      argc > 2 ? static_cast<bench::StreamKind>(std::atoi(argv[2])) : bench::StreamKind::mixed;
  const std::string s = bench::make_stream(size_t{1} << 20, kind);
  console::ScreenModel m;
  for (int i = 0; i < times; ++i) m.feed(s);
  unsigned checksum = 0;
  for (const console::Cell& c : m.cells()) checksum = checksum * 31 + c.ch + c.attr;
  std::printf("%zu bytes fed, checksum %08x\n", s.size() * static_cast<size_t>(times), checksum);
  return 0;
}
