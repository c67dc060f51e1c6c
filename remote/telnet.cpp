// The telnet codec: one resumable state machine over the caller's bytes, RFC 854's commands,
// RFC 1143's answers for the options we know, RFC 1073 (NAWS) and RFC 1091 (TTYPE).
#include "remote/telnet.h"

#include <cstring>

namespace remote {
namespace {

// RFC 854 command bytes.
constexpr unsigned char kSe = 240, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254,
                        kIac = 255;
// Options (RFC 856, 857, 858, 1073, 1091).
constexpr unsigned char kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31;
// TTYPE's subcommands.
constexpr unsigned char kTtypeIs = 0, kTtypeSend = 1;

// What the program agrees to: performs ECHO, SGA and BINARY itself; lets the caller do SGA and
// BINARY and tell its window size and terminal type. Everything else is refused.
struct Support {
  bool us, him;
};
constexpr Support support(unsigned char opt) {
  switch (opt) {
    case kBinary: return {true, true};
    case kEcho: return {true, false};
    case kSga: return {true, true};
    case kTtype: return {false, true};
    case kNaws: return {false, true};
    default: return {false, false};
  }
}

void put_command(std::string& wire, unsigned char verb, unsigned char opt) {
  wire += static_cast<char>(kIac);
  wire += static_cast<char>(verb);
  wire += static_cast<char>(opt);
}

// A terminal type as RFC 1091 has it: printable ASCII, no spaces, at most 40 characters.
bool good_terminal_type(const unsigned char* name, size_t n) {
  if (n == 0 || n > Telnet::kMaxTerminalType) return false;
  for (size_t i = 0; i < n; ++i)
    if (name[i] < 0x21 || name[i] > 0x7E) return false;
  return true;
}

}  // namespace

std::string Telnet::greeting() {
  std::string wire;
  if (std::exchange(greeted_, true)) return wire;  // once: a refused option is not asked again
  ask(kWill, kEcho, wire);
  ask(kWill, kSga, wire);
  ask(kWill, kBinary, wire);
  ask(kDo, kBinary, wire);
  ask(kDo, kNaws, wire);
  ask(kDo, kTtype, wire);
  return wire;
}

// Offers (WILL) or asks for (DO) an option the program wants, as RFC 1143 begins a negotiation.
void Telnet::ask(unsigned char verb, unsigned char opt, std::string& wire) {
  Q& side = verb == kWill ? options_[opt].us : options_[opt].him;
  if (side != Q::no) return;
  side = Q::want_yes;
  put_command(wire, verb, opt);
}

void Telnet::receive(std::string_view bytes, std::string& data, std::string& reply) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    switch (state_) {
      case State::data: {
        // The caller's keys up to the next IAC in one piece.
        const void* at = std::memchr(bytes.data() + i, kIac, bytes.size() - i);
        size_t end = at ? static_cast<size_t>(static_cast<const char*>(at) - bytes.data())
                        : bytes.size();
        take_data(bytes.substr(i, end - i), data);
        if (!at) return;
        state_ = State::iac;
        i = end + 1;
        continue;
      }
      case State::iac:
        if (c == kIac) {  // IAC IAC: the data byte 255
          take_data(bytes.substr(i, 1), data);
          state_ = State::data;
        } else if (c >= kWill && c <= kDont) {
          verb_ = c;
          state_ = State::option;
        } else if (c == kSb) {
          state_ = State::sb_option;
        } else {
          state_ = State::data;  // NOP, AYT, GA, a stray SE...: nothing the program acts on
        }
        break;
      case State::option:
        command(verb_, c, reply);
        state_ = State::data;
        break;
      case State::sb_option:
        sb_opt_ = c;
        body_size_ = 0;
        state_ = State::sb;
        break;
      case State::sb:
        if (c == kIac) {
          state_ = State::sb_iac;
        } else {
          if (body_size_ < kMaxBody) body_[body_size_] = c;
          if (body_size_ <= kMaxBody) ++body_size_;  // kMaxBody + 1: too long, read to its end
        }
        break;
      case State::sb_iac:
        if (c == kSe) {
          subnegotiation();
          state_ = State::data;
        } else if (c == kIac) {
          if (body_size_ < kMaxBody) body_[body_size_] = kIac;
          if (body_size_ <= kMaxBody) ++body_size_;
          state_ = State::sb;
        } else {
          // Any other command ends the subnegotiation unread; the byte is that command's.
          state_ = State::iac;
          continue;
        }
        break;
    }
    ++i;
  }
}

// WILL, WONT, DO or DONT from the caller, answered as RFC 1143 asks: an agreement to what we
// asked for needs no answer, a change on either side is answered once, an option we do not know
// is refused each time it is asked for. A refusal of what is off already is not answered, so two
// programs cannot loop on it: each answer of ours is owed to one request of the caller's.
void Telnet::command(unsigned char verb, unsigned char opt, std::string& reply) {
  Option& o = options_[opt];
  const bool about_him = verb == kWill || verb == kWont;
  const bool on = verb == kWill || verb == kDo;
  Q& side = about_him ? o.him : o.us;
  const bool supported = about_him ? support(opt).him : support(opt).us;
  const unsigned char agree = about_him ? kDo : kWill, refuse = about_him ? kDont : kWont;
  const Q was = side;
  if (on) {
    if (side == Q::no) {
      if (supported) {
        side = Q::yes;
        put_command(reply, agree, opt);
      } else {
        put_command(reply, refuse, opt);
      }
    } else if (side == Q::want_yes) {
      side = Q::yes;
    }
  } else {
    if (side == Q::yes) put_command(reply, refuse, opt);
    side = Q::no;
  }
  if (!about_him || opt != kTtype || was == side) return;
  if (side == Q::yes && !type_asked_) {
    // RFC 1091: the caller will tell; ask once.
    type_asked_ = true;
    const unsigned char send[] = {kIac, kSb, kTtype, kTtypeSend, kIac, kSe};
    reply.append(reinterpret_cast<const char*>(send), sizeof send);
  } else if (side == Q::no && !terminal_type_) {
    terminal_type_ = std::string();  // refused: no name will come
  }
}

// A whole subnegotiation arrived: a window size or the terminal type asked for; anything else,
// or a body too long to be either, is dropped.
void Telnet::subnegotiation() {
  if (body_size_ > kMaxBody) {
    if (sb_opt_ == kTtype && type_asked_ && !terminal_type_) terminal_type_ = std::string();
    return;
  }
  const Option& o = options_[sb_opt_];
  if (sb_opt_ == kNaws && o.him != Q::no && body_size_ == 4) {
    const int cols = body_[0] << 8 | body_[1], rows = body_[2] << 8 | body_[3];
    window_changed_ = window_changed_ || cols != cols_ || rows != rows_;
    cols_ = cols;
    rows_ = rows;
  } else if (sb_opt_ == kTtype && type_asked_ && !terminal_type_ && body_size_ >= 1 &&
             body_[0] == kTtypeIs) {
    const unsigned char* name = body_.data() + 1;
    const size_t n = body_size_ - 1;
    terminal_type_ = good_terminal_type(name, n)
                         ? std::string(reinterpret_cast<const char*>(name), n)
                         : std::string();
  }
}

// Enter arrives as CR NUL, CR LF or a lone CR: each is one CR. While a transfer's bytes pass,
// only the NUL that the protocol itself puts after a CR outside BINARY goes. The tail may come in
// a later read, or after a command, so the state lives across calls.
void Telnet::take_data(std::string_view bytes, std::string& data) {
  const bool binary_in = options_[kBinary].him == Q::yes;
  for (char c : bytes) {
    bool tail = after_cr_ && (fold_enter_ ? (c == '\0' || c == '\n') : (c == '\0' && !binary_in));
    after_cr_ = c == '\r';
    if (!tail) data += c;
  }
}

console::TerminalSize Telnet::window() const {
  return {cols_ > 0 ? cols_ : console::kCols, rows_ > 0 ? rows_ : console::kRows - 1};
}

bool Telnet::binary() const {
  return options_[kBinary].us == Q::yes && options_[kBinary].him == Q::yes;
}

void Telnet::send(std::string_view bytes, std::string& wire) {
  // Byte 255 goes out doubled. Outside BINARY, RFC 854 has a CR followed by LF (a line's end) or
  // by NUL (the cursor to the line's start): a CR with no LF after it in this piece gets its NUL.
  const bool nvt = options_[kBinary].us != Q::yes;
  wire.reserve(wire.size() + bytes.size() + bytes.size() / 16);
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = from;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) != kIac &&
           (!nvt || bytes[end] != '\r'))
      ++end;
    wire.append(bytes.substr(from, end - from));
    if (end == bytes.size()) break;
    wire += bytes[end];
    if (bytes[end] != '\r')
      wire += static_cast<char>(kIac);
    else if (end + 1 == bytes.size() || bytes[end + 1] != '\n')
      wire += '\0';
    from = end + 1;
  }
}

}  // namespace remote
