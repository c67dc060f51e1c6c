// What the fuzzers share: the input read front to back, and a check that stops the run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// Reads the input front to back; past the end every read is 0.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // A coordinate a little beyond the screen on both sides, so invalid ones come up too.
  int coord(int limit) { return static_cast<int>(byte() % (limit + 4)) - 1; }
  std::string_view run(size_t n) {
    n = std::min(n, size - std::min(at, size));
    std::string_view s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

// A broken invariant ends the run as a crash, which the fuzzer reports with its input.
inline void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace fuzz
