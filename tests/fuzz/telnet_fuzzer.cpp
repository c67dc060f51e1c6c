// Random caller bytes against the telnet codec, whole and cut into chunks. It must never crash;
// no more bytes may reach the keys than came in (no compression a caller could switch on); and
// whatever the program sends, a telnet peer reads back exactly (byte 255 escaped and nothing else
// changed). Where a malformed subnegotiation is cut, libtelnet may let a stray byte of it through
// as data, so the two feeds are not held to the same keys.
//
// Input: the first byte's low 5 bits are the chunk length less one; the rest is the caller's
// bytes, cut into chunks of that length, and also what the program sends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "remote/telnet.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "telnet_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = (data[0] & 0x1F) + 1u;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  remote::Telnet whole, cut;
  if (whole.greeting() != cut.greeting()) fail("two greetings differ");
  std::string whole_data, whole_reply, cut_data, cut_reply;
  whole.receive(bytes, whole_data, whole_reply);
  for (size_t i = 0; i < bytes.size(); i += chunk)
    cut.receive(bytes.substr(i, chunk), cut_data, cut_reply);
  if (whole_data.size() > bytes.size() || cut_data.size() > bytes.size())
    fail("more data came out than went in");

  // The way out: a peer that takes the protocol out gets the very bytes sent.
  remote::Telnet program, peer;
  std::string wire;
  program.send(bytes, wire);
  std::string got, reply;
  peer.fold_enter(false);
  const char binary[] = {'\xff', '\xfb', '\x00'};  // IAC WILL BINARY: every byte its own
  peer.receive(std::string_view(binary, 3), got, reply);
  peer.receive(wire, got, reply);
  if (got != bytes) fail("a peer did not read back what was sent");
  return 0;
}
