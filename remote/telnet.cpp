// The telnet protocol through libtelnet.
#include "remote/telnet.h"

#include <cstddef>

#include <libtelnet.h>

namespace remote {
namespace {

// What the program agrees to. ECHO and SGA are ours to offer; the caller may tell its window size;
// BINARY is taken both ways when offered. Everything else is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

constexpr char kCr = '\r';
constexpr unsigned char kIac = TELNET_IAC, kSb = TELNET_SB, kSe = TELNET_SE;
constexpr unsigned char kInert = TELNET_TELOPT_EXOPL;  // an option libtelnet only reports

}  // namespace

Telnet::Telnet() : telnet_(telnet_init(kOptions, &Telnet::on_event, 0, this)) {}

Telnet::~Telnet() {
  if (telnet_) telnet_free(telnet_);
}

std::string Telnet::greeting() {
  std::string wire;
  wire_ = &wire;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
  wire_ = nullptr;
  return wire;
}

void Telnet::receive(std::string_view bytes, std::string& data, std::string& reply) {
  std::string allowed;
  guard_.filter(bytes, allowed);
  data_ = &data;
  wire_ = &reply;
  telnet_recv(telnet_, allowed.data(), allowed.size());
  data_ = nullptr;
  wire_ = nullptr;
}

void Telnet::send(std::string_view bytes, std::string& wire) {
  wire_ = &wire;
  telnet_send(telnet_, bytes.data(), bytes.size());
  wire_ = nullptr;
}

void Telnet::SubnegotiationGuard::filter(std::string_view in, std::string& out) {
  for (char c : in) step(static_cast<unsigned char>(c), out);
}

// The states follow libtelnet's: IAC IAC is a data byte, WILL/WONT/DO/DONT take one option byte,
// IAC SE ends a subnegotiation, and any other IAC inside one ends it and starts a command. Outside
// a subnegotiation every byte goes through; inside one, an IAC waits for the byte after it, so an
// IAC IAC past the cut goes as a pair or not at all.
void Telnet::SubnegotiationGuard::step(unsigned char c, std::string& out) {
  auto put = [&out](unsigned char b) { out += static_cast<char>(b); };
  auto command = [this](unsigned char cmd) {
    state_ = cmd == kSb                                  ? State::sb_option
             : (cmd >= TELNET_WILL && cmd <= TELNET_DONT) ? State::option
                                                          : State::data;
    body_ = 0;
  };
  switch (state_) {
    case State::data:
      put(c);
      if (c == kIac) state_ = State::iac;
      break;
    case State::iac:
      put(c);
      command(c);
      break;
    case State::option:
      put(c);
      state_ = State::data;
      break;
    case State::sb_option:
      put(c == TELNET_TELOPT_COMPRESS2 ? kInert : c);
      state_ = State::sb;
      break;
    case State::sb:
      if (c == kIac) {
        state_ = State::sb_iac;
      } else if (body_ < kMaxBody) {
        put(c);
        ++body_;
      }
      break;
    case State::sb_iac:
      if (c == kSe) {
        put(kIac);
        put(kSe);
        state_ = State::data;
      } else if (c == kIac) {
        if (body_ < kMaxBody) {
          put(kIac);
          put(kIac);
          ++body_;
        }
        state_ = State::sb;
      } else {
        put(kIac);
        put(c);
        command(c);
      }
      break;
  }
}

void Telnet::on_event(telnet_t*, telnet_event_t* ev, void* self) {
  static_cast<Telnet*>(self)->event(*ev);
}

void Telnet::event(telnet_event_t& ev) {
  switch (ev.type) {
    case TELNET_EV_DATA:
      take_data(std::string_view(ev.data.buffer, ev.data.size));
      break;
    case TELNET_EV_SEND:
      if (wire_) wire_->append(ev.data.buffer, ev.data.size);
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
      if (ev.neg.telopt == TELNET_TELOPT_BINARY) binary_in_ = ev.type == TELNET_EV_WILL;
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (ev.sub.telopt == TELNET_TELOPT_NAWS && ev.sub.size == 4) {
        auto b = [&](size_t i) { return static_cast<unsigned char>(ev.sub.buffer[i]); };
        cols_ = b(0) << 8 | b(1);
        rows_ = b(2) << 8 | b(3);
      }
      break;
    default:
      // Negotiations are answered by libtelnet itself; other commands, warnings and errors
      // (a caller's malformed sequence) never reach the keys.
      break;
  }
}

// Enter arrives as CR NUL, CR LF or a lone CR: each is one CR. While a transfer's bytes pass,
// only the NUL that the protocol itself puts after a CR outside BINARY goes. The tail may come in
// a later read, or after a command, so the state lives across calls.
void Telnet::take_data(std::string_view bytes) {
  if (!data_) return;
  for (char c : bytes) {
    bool tail = after_cr_ && (fold_enter_ ? (c == '\0' || c == '\n') : (c == '\0' && !binary_in_));
    after_cr_ = c == kCr;
    if (tail) continue;
    *data_ += c;
  }
}

}  // namespace remote
