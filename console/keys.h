// The key decoder: bytes from the host terminal in, key bytes as a DOS program reads them out (a
// byte, or 0 and a PC scan code). Pure: it never reads or waits; it holds an unfinished prefix and
// says so, and the reader calls timeout() when no more bytes came in time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace console {

// How bytes that are not part of a key sequence are read.
enum class KeyInput {
  utf8,   // a host terminal: UTF-8 text, turned into CP437 where it has the glyph (never a
          // control byte: the glyphs of bytes below 32 and of 127 are dropped)
  cp437,  // a byte stream: every byte is already CP437
  dos,    // DOS key bytes already (a console's key records): 0 and a scan code, else the byte as
          // it is, ESC included (no sequences to wait for)
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyInput input = KeyInput::utf8) : input_(input) {}

  // Feeds host bytes; appends every key they complete to `out`. An extended key is always
  // appended whole (0 and its scan code). Returns true when a prefix is held that needs more input
  // (or a timeout) to resolve.
  bool feed(std::string_view bytes, std::deque<uint8_t>& out);
  bool feed(uint8_t byte, std::deque<uint8_t>& out);

  // No more bytes came in time: resolves the held prefix (a lone ESC becomes 27, ESC [ and ESC O
  // become Alt-[ and Alt-O, a NUL with nothing after it or an unfinished sequence is dropped).
  void timeout(std::deque<uint8_t>& out);

  // A prefix is held.
  bool pending() const { return !held_.empty(); }

 private:
  enum class State : uint8_t {
    ground,
    nul,       // after a 0 byte: the next byte is a scan code
    escape,    // after ESC
    csi,       // after ESC [, collecting parameters up to the final byte
    linux_fn,  // after ESC [ [ (the Linux console's F1-F5)
    ss3,       // after ESC O
    utf8,      // inside a multi-byte UTF-8 character
  };

  void step(uint8_t byte, std::deque<uint8_t>& out);
  void ground(uint8_t byte, std::deque<uint8_t>& out);
  void after_escape(uint8_t byte, std::deque<uint8_t>& out);
  void in_sequence(uint8_t byte, std::deque<uint8_t>& out);
  void in_utf8(uint8_t byte, std::deque<uint8_t>& out);
  void finish_sequence(std::deque<uint8_t>& out);
  void reset();
  bool digits_only() const;  // the held CSI has only digits after ESC [

  KeyInput input_;
  State state_ = State::ground;
  bool alt_ = false;  // an ESC came before this sequence (Alt held, as rxvt sends it)
  std::string held_;  // the bytes of the unfinished prefix, ESC included
};

// Decodes a whole string at once, then resolves what is left as a timeout would: for tests and
// tools.
std::string decode_keys(std::string_view bytes, KeyInput input = KeyInput::utf8);

}  // namespace console
