// Feeds a stream to the screen model TIMES times, for counting instructions per byte:
//   python3 gen_dosansi.py --out /tmp/dosansi      (the DOS-ANSI benchmark stream)
//   valgrind --tool=callgrind --toggle-collect='console::ScreenModel::feed*'
//            ./interpreter_callgrind /tmp/dosansi.cp437.bin 4      (one command line)
// and divide the instructions collected by the byte count the program prints. Without a FILE
// it feeds the built-in mixed stream (bench/interpreter_stream.h, 1 MB).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/interpreter_stream.h"
#include "console/screen_model.h"

int main(int argc, char** argv) {
  std::string s;
  if (argc > 1) {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
      return 2;
    }
    s.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    s = bench::make_stream(size_t{1} << 20, bench::StreamKind::mixed);
  }
  const int times = argc > 2 ? std::atoi(argv[2]) : 1;
  console::ScreenModel m;
  for (int i = 0; i < times; ++i) m.feed(s);
  unsigned checksum = 0;
  for (const console::Cell& c : m.cells()) checksum = checksum * 31 + c.ch + c.attr;
  std::printf("%zu bytes fed, checksum %08x\n", s.size() * static_cast<size_t>(times), checksum);
  return 0;
}
