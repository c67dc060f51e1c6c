// The key decoder: host key sequences to DOS key bytes. It holds the bytes of a sequence until
// it is whole; what a whole one stands for is in key_sequences.cpp.
#include "console/keys.h"

#include "console/cp437.h"
#include "console/dos.h"
#include "console/key_sequences.h"

namespace console {
namespace {

constexpr size_t kMaxSequence = 32;  // longer sequences are swallowed without being kept

void emit_extended(std::deque<uint8_t>& out, uint8_t scan_code) {
  out.push_back(0);
  out.push_back(scan_code);
}

bool is_param_byte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate_byte(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool is_final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

// ============================================================================================
// The decoder
// ============================================================================================

bool KeyDecoder::digits_only() const {
  if (held_.size() <= 2) return false;
  for (size_t i = 2; i < held_.size(); ++i)
    if (held_[i] < '0' || held_[i] > '9') return false;
  return true;
}

void KeyDecoder::reset() {
  state_ = State::ground;
  alt_ = false;
  held_.clear();
}

bool KeyDecoder::feed(std::string_view bytes, std::deque<uint8_t>& out) {
  for (char c : bytes) step(static_cast<uint8_t>(c), out);
  return pending();
}

bool KeyDecoder::feed(uint8_t byte, std::deque<uint8_t>& out) {
  step(byte, out);
  return pending();
}

// A byte outside any sequence.
void KeyDecoder::ground(uint8_t byte, std::deque<uint8_t>& out) {
  if (byte == 0x1B) {
    state_ = State::escape;
    held_.assign(1, '\x1B');
  } else if (byte == 0) {
    state_ = State::nul;
    held_.assign(1, '\0');
  } else if (byte == 127) {
    out.push_back(dos::kBackspace);  // DEL is the Backspace key
  } else if (byte >= 0x80 && input_ == KeyInput::utf8) {
    state_ = State::utf8;
    held_.assign(1, static_cast<char>(byte));
  } else {
    out.push_back(byte);
  }
}

// Resolves a complete CSI or SS3 sequence held in held_ (ESC first).
void KeyDecoder::finish_sequence(std::deque<uint8_t>& out) {
  const auto keypad = held_.size() == 3 && held_[1] == 'O' ? keypad_byte(held_[2]) : std::nullopt;
  if (keypad) {
    // A keypad key reads as its byte; with Alt, as Alt and that key.
    const uint8_t byte = *keypad;
    if (alt_ && alt_code(byte) != 0) {
      emit_extended(out, alt_code(byte));
    } else {
      if (alt_) out.push_back(dos::kEsc);
      out.push_back(byte);
    }
  } else if (held_.size() <= kMaxSequence) {
    if (auto code = look_up_sequence(std::string_view(held_).substr(1), alt_ ? kAltHeld : 0))
      emit_extended(out, *code);
  }
  reset();  // an unknown sequence is swallowed whole
}

void KeyDecoder::step(uint8_t byte, std::deque<uint8_t>& out) {
  switch (state_) {
    case State::ground:
      ground(byte, out);
      return;
    case State::nul:  // what DOS-style clients send: 0 and the scan code, passed on as they are
      reset();
      emit_extended(out, byte);
      return;
    case State::escape:
      after_escape(byte, out);
      return;
    case State::csi:
    case State::ss3:
      in_sequence(byte, out);
      return;
    case State::linux_fn:
      if (is_final_byte(byte)) {
        held_ += static_cast<char>(byte);
        finish_sequence(out);
      } else {
        reset();
        ground(byte, out);
      }
      return;
    case State::utf8:
      in_utf8(byte, out);
      return;
  }
}

// The byte after ESC: a sequence begins, Alt is held, or ESC was a key of its own.
void KeyDecoder::after_escape(uint8_t byte, std::deque<uint8_t>& out) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::csi : State::ss3;
    held_ += static_cast<char>(byte);
  } else if (byte == 0x1B) {
    // ESC ESC: rxvt's Alt before a sequence, or Escape pressed twice.
    if (alt_) out.push_back(dos::kEsc);
    alt_ = true;
    held_ = "\x1B";
  } else {
    if (alt_) out.push_back(dos::kEsc);
    reset();
    if (alt_code(byte) != 0) {
      emit_extended(out, alt_code(byte));
    } else {
      out.push_back(dos::kEsc);  // ESC and a key with no Alt code: both as they are
      ground(byte, out);
    }
  }
}

// A byte of a CSI or SS3 sequence, after ESC [ or ESC O.
void KeyDecoder::in_sequence(uint8_t byte, std::deque<uint8_t>& out) {
  if (state_ == State::csi && held_.size() == 2 && byte == '[') {
    state_ = State::linux_fn;
    held_ += '[';
  } else if (is_final_byte(byte) || (state_ == State::csi && byte == '$' && digits_only())) {
    // '$' ends rxvt's Shift forms (ESC [ 2 $), though ECMA-48 counts it as intermediate.
    held_ += static_cast<char>(byte);
    finish_sequence(out);
  } else if (is_param_byte(byte) || is_intermediate_byte(byte)) {
    if (held_.size() <= kMaxSequence) held_ += static_cast<char>(byte);
  } else {
    // A control byte or ESC cuts the sequence short: it is dropped, the byte counts anew.
    reset();
    ground(byte, out);
  }
}

// A byte of a multi-byte UTF-8 character.
void KeyDecoder::in_utf8(uint8_t byte, std::deque<uint8_t>& out) {
  held_ += static_cast<char>(byte);
  bool complete = true;
  auto ch = utf8_decode(held_, &complete);
  if (ch) {
    auto cp437 = unicode_to_cp437(ch->cp);
    reset();
    // Glyphs whose CP437 byte is a control byte (the arrow left is ESC, the bullet BEL) are
    // dropped: typing them must not act as a control key.
    if (cp437 && *cp437 >= 32 && *cp437 != 127) out.push_back(*cp437);
  } else if (complete) {
    // Not UTF-8 after all: the held bytes are dropped; the new byte may start something.
    reset();
    if ((byte & 0xC0) != 0x80) ground(byte, out);
  }
}

void KeyDecoder::timeout(std::deque<uint8_t>& out) {
  switch (state_) {
    case State::escape:
      if (alt_) out.push_back(dos::kEsc);
      out.push_back(dos::kEsc);  // a lone ESC is the Escape key
      break;
    case State::csi:
    case State::ss3:
      if (held_.size() == 2) {
        // ESC [ or ESC O and nothing more: Alt with that key.
        if (alt_) out.push_back(dos::kEsc);
        emit_extended(out, alt_code(static_cast<uint8_t>(held_[1])));
      }
      break;
    default:
      break;  // a lone NUL, half a sequence, half a UTF-8 character: dropped
  }
  reset();
}

std::string decode_keys(std::string_view bytes, KeyInput input) {
  KeyDecoder decoder(input);
  std::deque<uint8_t> out;
  decoder.feed(bytes, out);
  decoder.timeout(out);
  return std::string(out.begin(), out.end());
}

}  // namespace console
