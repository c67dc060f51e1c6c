// What a ZMODEM receiver says, as it passes in the caller's bytes: its hex headers (ZPAD ZPAD
// ZDLE 'B', then the type and four bytes in hex and a CRC-16 over them), read wherever the reads
// cut them. The relay reads from them how much of the file the caller has acknowledged and how
// often the caller asks for the transfer again.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace remote {

// The header types a receiver sends that the relay looks at.
enum class ZType : uint8_t { rinit = 1, ack = 3, nak = 6, rpos = 9, other = 255 };

struct ZHeader {
  ZType type;
  uint32_t position;  // ZRPOS's and ZACK's offset in the file (ZP0 the low byte)
};

class ZHeaderReader {
 public:
  // Appends every whole header with a good CRC in `bytes` (and before it) to `out`.
  void feed(std::string_view bytes, std::vector<ZHeader>& out);

 private:
  // Looking for ZPAD; after one or more; after ZDLE; reading the 14 hex digits.
  enum class State : uint8_t { start, pad, dle, hex } state_ = State::start;
  uint8_t digits_[14]{};
  int count_ = 0;
};

// The bound on one transfer of the caller's: what they have acknowledged of a file of `size`
// bytes, and how often they asked for it again without acknowledging more.
class ZProgress {
 public:
  explicit ZProgress(uint64_t size) : size_(size) {}
  // Takes one header; true when it acknowledged more of the file than before.
  bool take(const ZHeader& h);
  // More requests to start again (ZRINIT, ZRPOS, ZNAK) without progress than a receiver makes:
  // a storm, and the transfer ends.
  bool storm() const { return repeats_ > kMostRepeats; }
  // The most of the file the caller has acknowledged (-1: nothing yet).
  int64_t acknowledged() const { return acknowledged_; }

  static constexpr int kMostRepeats = 12;

 private:
  uint64_t size_;
  int64_t acknowledged_ = -1;
  int repeats_ = 0;
};

}  // namespace remote
