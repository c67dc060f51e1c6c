// Random host bytes against the key decoder, in random-sized chunks with timeouts between some of
// them. It must never crash, and what comes out must be DOS key bytes a program can read: an
// extended key is always whole (0 and one more byte), nothing is held after a timeout, and the
// decoder gives the same keys however the bytes were cut up.
//
// Input: the first byte chooses the input kind (odd: CP437 byte stream, even: UTF-8 terminal).
// Then chunks: a control byte (low 5 bits: the chunk's length less one; bit 7: a timeout after
// it), then up to that many host bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "keys_fuzzer: %s\n", what);
  std::abort();
}

// One piece of the input: host bytes, then a timeout or not.
struct Chunk {
  std::string bytes;
  bool timeout = false;
};

std::vector<Chunk> chunks_of(const uint8_t* data, size_t size) {
  std::vector<Chunk> chunks;
  size_t i = 0;
  while (i < size) {
    uint8_t control = data[i++];
    size_t length = (control & 0x1F) + 1u;
    Chunk c;
    while (length-- > 0 && i < size) c.bytes += static_cast<char>(data[i++]);
    c.timeout = (control & 0x80) != 0;
    chunks.push_back(std::move(c));
  }
  return chunks;
}

// Follows a growing key queue and tells whether it holds a whole number of DOS keys: every 0 with
// its scan code after it.
class WholeKeys {
 public:
  bool operator()(const std::deque<uint8_t>& keys) {
    for (; seen_ < keys.size(); ++seen_) {
      if (in_extended_)
        in_extended_ = false;
      else if (keys[seen_] == 0)
        in_extended_ = true;
    }
    return !in_extended_;
  }

 private:
  size_t seen_ = 0;
  bool in_extended_ = false;
};

// Feeds one host byte to a decoder that holds nothing, and checks the keys the decoder must give
// for it at once; other bytes may start a sequence and are not checked here.
void check_plain_byte(console::KeyInput input, uint8_t byte, size_t keys_before,
                      const std::deque<uint8_t>& after, bool pending) {
  bool passes = byte != 0 && byte != 0x1B && byte != 0x7F &&
                (input == console::KeyInput::cp437 || byte < 0x80);
  if (!passes) return;
  if (pending || after.size() != keys_before + 1 || after.back() != byte)
    fail("a plain key byte did not pass through as it is");
}

// Feeds `bytes` one at a time, checking each byte's keys as they come.
void feed_by_byte(console::KeyInput input, const std::string& bytes, console::KeyDecoder& decoder,
                  std::deque<uint8_t>& keys, WholeKeys& whole) {
  for (char ch : bytes) {
    auto b = static_cast<uint8_t>(ch);
    bool held = decoder.pending();
    size_t before = keys.size();
    bool pending = decoder.feed(b, keys);
    if (pending != decoder.pending()) fail("feed() and pending() disagree");
    if (!held) check_plain_byte(input, b, before, keys, pending);
    if (!whole(keys)) fail("half an extended key came out of feed(byte)");
  }
}

// With no timeouts in between, decode_keys on the whole input agrees with the decoder's `keys`.
void check_decode_keys(console::KeyInput input, const std::vector<Chunk>& chunks,
                       const std::deque<uint8_t>& keys) {
  bool any_timeout = false;
  std::string all;
  for (const Chunk& c : chunks) {
    any_timeout = any_timeout || c.timeout;
    all += c.bytes;
  }
  if (!any_timeout) {
    std::string decoded = console::decode_keys(all, input);
    if (decoded != std::string(keys.begin(), keys.end()))
      fail("decode_keys gave other keys than the decoder");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto input = (data[0] & 1) ? console::KeyInput::cp437 : console::KeyInput::utf8;
  std::vector<Chunk> chunks = chunks_of(data + 1, size - 1);

  // One decoder fed a byte at a time, one fed each chunk whole, one fed everything between two
  // timeouts at once: all three must give the same keys.
  console::KeyDecoder by_byte(input), by_chunk(input), by_span(input);
  std::deque<uint8_t> byte_keys, chunk_keys, span_keys;
  WholeKeys byte_whole, chunk_whole;
  std::string span;
  for (const Chunk& c : chunks) {
    feed_by_byte(input, c.bytes, by_byte, byte_keys, byte_whole);
    bool pending = by_chunk.feed(c.bytes, chunk_keys);
    if (pending != by_chunk.pending()) fail("feed() and pending() disagree");
    if (!chunk_whole(chunk_keys)) fail("half an extended key came out of feed(bytes)");
    if (chunk_keys.size() != byte_keys.size())
      fail("a chunk gave other keys than its bytes one by one");
    span += c.bytes;
    if (c.timeout) {
      by_byte.timeout(byte_keys);
      by_chunk.timeout(chunk_keys);
      by_span.feed(span, span_keys);
      by_span.timeout(span_keys);
      span.clear();
      if (by_byte.pending() || by_chunk.pending() || by_span.pending())
        fail("a prefix is still held after a timeout");
      if (!byte_whole(byte_keys) || !chunk_whole(chunk_keys))
        fail("half an extended key came out of timeout()");
      if (span_keys.size() != chunk_keys.size()) fail("keys depend on where the bytes were cut");
    }
  }
  // The end of the input flushes as a last timeout.
  by_chunk.timeout(chunk_keys);
  by_span.feed(span, span_keys);
  by_span.timeout(span_keys);
  if (by_chunk.pending() || by_span.pending()) fail("a prefix is still held after a timeout");
  if (!chunk_whole(chunk_keys)) fail("half an extended key came out of timeout()");
  if (span_keys != chunk_keys) fail("keys depend on where the bytes were cut");
  by_byte.timeout(byte_keys);
  if (byte_keys != chunk_keys) fail("chunks gave other keys than their bytes one by one");

  check_decode_keys(input, chunks, chunk_keys);
  return 0;
}
