// A ZMODEM receiver's hex headers, and what they tell of a transfer's progress.
#include "remote/zmodem_headers.h"

namespace remote {
namespace {

// Turns the caller's raw bytes into checked headers, then judges each header as progress or as a
// repeated request. ZHeaderReader keeps its state and digits between calls, so bytes must be fed
// in order, through one reader per stream. ZProgress takes the resulting headers one by one, in
// the order they came.
constexpr char kPad = '*';
constexpr char kDle = 0x18;

// The value of hex digit `c`, or -1.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ZMODEM's CRC-16 (CCITT polynomial 0x1021, from 0) over `bytes`.
uint16_t crc16(const uint8_t* bytes, int n) {
  uint16_t crc = 0;
  for (int i = 0; i < n; ++i) {
    crc ^= static_cast<uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

ZType type_of(uint8_t t) {
  switch (t) {
    case 1: return ZType::rinit;
    case 3: return ZType::ack;
    case 6: return ZType::nak;
    case 9: return ZType::rpos;
    default: return ZType::other;
  }
}

}  // namespace

void ZHeaderReader::feed(std::string_view bytes, std::vector<ZHeader>& out) {
  for (char c : bytes) {
    switch (state_) {
      case State::start:
        if (c == kPad) state_ = State::pad;
        break;
      case State::pad:
        // Extra pads stay in this state, so a run longer than two still leads into a header.
        state_ = c == kPad ? State::pad : c == kDle ? State::dle : State::start;
        break;
      case State::dle:
        count_ = 0;
        state_ = c == 'B' ? State::hex : c == kPad ? State::pad : State::start;
        break;
      case State::hex: {
        const int v = hex_value(c);
        if (v < 0) {
          // A pad that cuts a header short may begin the next one, so it is not thrown away.
          state_ = c == kPad ? State::pad : State::start;
          break;
        }
        digits_[count_++] = static_cast<uint8_t>(v);
        if (count_ < 14) break;
        state_ = State::start;
        uint8_t header[7];
        for (int i = 0; i < 7; ++i) header[i] = static_cast<uint8_t>(digits_[2 * i] << 4 | digits_[2 * i + 1]);
        if (crc16(header, 5) != (header[5] << 8 | header[6])) break;  // not one: sz ignores it too
        // The low byte comes first: 00 04 00 00 gives 1024. The last byte is widened before its
        // shift, which could overflow a signed int.
        out.push_back({type_of(header[0]), static_cast<uint32_t>(header[1] | header[2] << 8 |
                                                                 header[3] << 16 |
                                                                 static_cast<uint32_t>(header[4]) << 24)});
        break;
      }
    }
  }
}

bool ZProgress::take(const ZHeader& h) {
  const bool position = h.type == ZType::rpos || h.type == ZType::ack;
  // From -1, a first ZRPOS at 0 is progress; a second at 0 is a repeat. Offsets past the file's
  // end never count.
  if (position && h.position <= size_ && static_cast<int64_t>(h.position) > acknowledged_) {
    acknowledged_ = h.position;
    repeats_ = 0;
    return true;
  }
  // A stale ZACK asks for nothing again, so it leaves the count alone.
  if (h.type == ZType::rinit || h.type == ZType::rpos || h.type == ZType::nak) ++repeats_;
  return false;
}

}  // namespace remote
