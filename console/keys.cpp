// The key decoder: host key sequences to DOS key bytes, all from tables.
#include "console/keys.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "console/dos.h"
#include "console/scan_codes.h"

namespace console {
namespace {

using keyboard::Key;
using keyboard::kAlt;
using keyboard::kCtrl;
using keyboard::kMeta;
using keyboard::kShift;
using keyboard::scan_code;

// ============================================================================================
// The sequences terminals send
// ============================================================================================

// One form of a key as it arrives after ESC, with any "1;m" modifier parameter taken out (see
// canonical_form), and the modifiers the form itself stands for.
struct Sequence {
  std::string_view form;
  Key key;
  uint8_t mods = 0;
};

constexpr Sequence kSequences[] = {
    // Cursor keys: xterm and the Linux console in normal mode, then application mode (SS3).
    {"[A", Key::up}, {"[B", Key::down}, {"[C", Key::right}, {"[D", Key::left},
    {"[H", Key::home}, {"[F", Key::end},
    {"OA", Key::up}, {"OB", Key::down}, {"OC", Key::right}, {"OD", Key::left},
    {"OH", Key::home}, {"OF", Key::end},
    // rxvt: Shift with the arrows in CSI, Ctrl with them in SS3, lower case.
    {"[a", Key::up, kShift}, {"[b", Key::down, kShift},
    {"[c", Key::right, kShift}, {"[d", Key::left, kShift},
    {"Oa", Key::up, kCtrl}, {"Ob", Key::down, kCtrl},
    {"Oc", Key::right, kCtrl}, {"Od", Key::left, kCtrl},
    // F1-F4: xterm (SS3, and CSI when modified).
    {"OP", Key::f1}, {"OQ", Key::f2}, {"OR", Key::f3}, {"OS", Key::f4},
    {"[P", Key::f1}, {"[Q", Key::f2}, {"[R", Key::f3}, {"[S", Key::f4},
    // F1-F5: the Linux console.
    {"[[A", Key::f1}, {"[[B", Key::f2}, {"[[C", Key::f3}, {"[[D", Key::f4}, {"[[E", Key::f5},
    // The editing block, VT220 style (Find and Select stand for Home and End), and rxvt's
    // Home and End.
    {"[1~", Key::home}, {"[2~", Key::ins}, {"[3~", Key::del}, {"[4~", Key::end},
    {"[5~", Key::pgup}, {"[6~", Key::pgdn}, {"[7~", Key::home}, {"[8~", Key::end},
    // Function keys, VT220 style: F1-F4 as 11-14 (VT220, rxvt, PuTTY), F5-F12 everywhere.
    {"[11~", Key::f1}, {"[12~", Key::f2}, {"[13~", Key::f3}, {"[14~", Key::f4},
    {"[15~", Key::f5}, {"[17~", Key::f6}, {"[18~", Key::f7}, {"[19~", Key::f8},
    {"[20~", Key::f9}, {"[21~", Key::f10}, {"[23~", Key::f11}, {"[24~", Key::f12},
    // rxvt's Shift-F3 to Shift-F10 (its Shift-F1 and Shift-F2 are the codes of F11 and F12).
    {"[25~", Key::f3, kShift}, {"[26~", Key::f4, kShift}, {"[28~", Key::f5, kShift},
    {"[29~", Key::f6, kShift}, {"[31~", Key::f7, kShift}, {"[32~", Key::f8, kShift},
    {"[33~", Key::f9, kShift}, {"[34~", Key::f10, kShift},
    // Shift-Tab, as xterm and its kin send it.
    {"[Z", Key::backtab},
};

// The keypad in application mode (ESC O and a letter): keys that read as plain bytes.
constexpr std::string_view kKeypadFinals = "MjklmnopqrstuvwxyX";
constexpr std::string_view kKeypadBytes = "\r*+,-./0123456789=";

// rxvt marks modifiers in the final byte of the VT220 forms instead of a parameter.
struct FinalModifier {
  char final_byte;
  uint8_t mods;
};
constexpr FinalModifier kFinalModifiers[] = {
    {'~', 0}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift},
};


// ============================================================================================
// Parsing a sequence
// ============================================================================================

constexpr size_t kMaxSequence = 32;  // longer sequences are swallowed without being kept

void emit_extended(std::deque<uint8_t>& out, uint8_t scan_code) {
  out.push_back(0);
  out.push_back(scan_code);
}

// Splits "n;m" into numbers; nullopt when it holds anything but digits and ';'.
std::optional<std::vector<int>> parse_params(std::string_view params) {
  std::vector<int> out;
  if (params.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t end = params.find(';', start);
    std::string_view part = params.substr(start, end == std::string_view::npos ? end : end - start);
    int value = 0;
    if (!part.empty()) {
      auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
      if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    }
    out.push_back(value);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Modifier bits of xterm's parameter m (1 or missing: none).
uint8_t modifier_bits(int m) { return m >= 2 && m <= 16 ? static_cast<uint8_t>(m - 1) : 0; }

// Looks a whole sequence up (the bytes after ESC: "[1;5H", "OP", "[15;2~", "[7^"). Returns the
// scan code, or nullopt for a sequence the table does not hold.
std::optional<uint8_t> look_up(std::string_view seq, uint8_t extra_mods) {
  if (seq.size() < 2) return std::nullopt;
  char intro = seq[0];  // '[' or 'O'
  char final_byte = seq.back();
  std::string_view body = seq.substr(1, seq.size() - 2);
  std::string form;
  uint8_t mods = extra_mods;
  if (intro == '[' && !body.empty() && body[0] == '[') {
    form = std::string(seq);  // Linux console F1-F5: nothing to take out
  } else {
    auto params = parse_params(body);
    if (!params) return std::nullopt;
    const FinalModifier* tilde = nullptr;
    for (const FinalModifier& f : kFinalModifiers)
      if (f.final_byte == final_byte) tilde = &f;
    if (intro == '[' && tilde) {
      // VT220 form: ESC [ n ~, ESC [ n ; m ~, or rxvt's ESC [ n $ / ^ / @.
      if (params->empty() || params->size() > 2) return std::nullopt;
      if (params->size() == 2) mods |= modifier_bits((*params)[1]);
      mods |= tilde->mods;
      form = "[" + std::to_string((*params)[0]) + "~";
    } else if (intro == '[') {
      // xterm form: ESC [ X or ESC [ 1 ; m X.
      if (params->size() == 2 && ((*params)[0] == 1 || body[0] == ';')) {
        mods |= modifier_bits((*params)[1]);
      } else if (!params->empty()) {
        return std::nullopt;
      }
      form = std::string("[") + final_byte;
    } else {
      // SS3: ESC O X, or the older modified ESC O m X.
      if (params->size() > 2) return std::nullopt;
      if (!params->empty()) mods |= modifier_bits(params->back());
      form = std::string("O") + final_byte;
    }
  }
  for (const Sequence& s : kSequences)
    if (s.form == form) return scan_code(s.key, mods | s.mods);
  return std::nullopt;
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
  if (input_ == KeyInput::dos && byte != 0) {
    out.push_back(byte);
  } else if (byte == 0x1B) {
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
  size_t keypad = held_.size() == 3 && held_[1] == 'O' ? kKeypadFinals.find(held_[2])
                                                       : std::string_view::npos;
  if (keypad != std::string_view::npos) {
    // A keypad key reads as its byte; with Alt, as Alt and that key.
    auto byte = static_cast<uint8_t>(kKeypadBytes[keypad]);
    if (alt_ && keyboard::alt_code(byte) != 0) {
      emit_extended(out, keyboard::alt_code(byte));
    } else {
      if (alt_) out.push_back(dos::kEsc);
      out.push_back(byte);
    }
  } else if (held_.size() <= kMaxSequence) {
    if (auto code = look_up(std::string_view(held_).substr(1), alt_ ? kAlt : 0))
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
    if (byte < 128 && keyboard::alt_code(byte) != 0) {
      emit_extended(out, keyboard::alt_code(byte));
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
        emit_extended(out, keyboard::alt_code(static_cast<uint8_t>(held_[1])));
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
