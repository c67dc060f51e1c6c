// Random caller bytes against the telnet codec, fed whole, in chunks and one byte at a time. It
// must never crash; no more bytes may reach the keys than came in (nothing a caller sends is ever
// inflated); the answers stay within what came in plus the one terminal type request; all three
// feeds end with the same keys, answers, window size and terminal type; and whatever the program
// sends, a telnet peer reads back exactly (byte 255 escaped, a CR outside BINARY followed by NUL
// or LF, and nothing else changed).
//
// Input: the first byte's low 5 bits are the chunk length less one, bit 5 set reads the bytes as
// a file transfer's (Enter not folded); the rest is the caller's bytes, cut into chunks of that
// length, and also what the program sends.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "remote/telnet.h"

namespace {

struct Fed {
  std::string data, reply;
  int cols = 0, rows = 0;
  std::optional<std::string> type;
  bool operator==(const Fed&) const = default;
};

// The codec's output for `bytes` read `chunk` bytes at a time.
Fed feed(std::string_view bytes, size_t chunk, bool fold) {
  remote::Telnet t;
  t.greeting();
  t.fold_enter(fold);
  Fed f;
  for (size_t i = 0; i < bytes.size(); i += chunk) t.receive(bytes.substr(i, chunk), f.data, f.reply);
  f.cols = t.cols();
  f.rows = t.rows();
  f.type = t.terminal_type();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = (data[0] & 0x1F) + 1u;
  const bool fold = (data[0] & 0x20) == 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const Fed whole = feed(bytes, bytes.size() + 1, fold);
  fuzz::check(whole.data.size() <= bytes.size());
  fuzz::check(whole.reply.size() <= bytes.size() + 6);  // + IAC SB TTYPE SEND IAC SE, once
  fuzz::check(!whole.type || whole.type->size() <= remote::Telnet::kMaxTerminalType);
  fuzz::check(feed(bytes, chunk, fold) == whole);
  fuzz::check(feed(bytes, 1, fold) == whole);

  // The way out: a peer that takes the protocol out gets the very bytes sent, in BINARY (every
  // byte its own) and outside it (a CR's NUL is the protocol's), the output cut in pieces anywhere.
  for (const bool binary : {true, false}) {
    remote::Telnet program, peer;
    std::string wire, got, reply;
    program.greeting();
    peer.fold_enter(false);
    if (binary) {
      const char will[] = {'\xff', '\xfb', '\x00'}, agree[] = {'\xff', '\xfd', '\x00'};
      peer.receive(std::string_view(will, 3), got, reply);  // IAC WILL BINARY
      program.receive(std::string_view(agree, 3), got, reply);  // IAC DO BINARY
      reply.clear();
    }
    for (size_t i = 0; i < bytes.size(); i += chunk) program.send(bytes.substr(i, chunk), wire);
    peer.receive(wire, got, reply);
    fuzz::check(got == bytes);
  }
  return 0;
}
