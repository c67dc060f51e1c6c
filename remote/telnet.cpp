// The telnet protocol through libtelnet.
#include "remote/telnet.h"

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
  data_ = &data;
  wire_ = &reply;
  telnet_recv(telnet_, bytes.data(), bytes.size());
  data_ = nullptr;
  wire_ = nullptr;
}

void Telnet::send(std::string_view bytes, std::string& wire) {
  wire_ = &wire;
  telnet_send(telnet_, bytes.data(), bytes.size());
  wire_ = nullptr;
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

// Enter arrives as CR NUL, CR LF or a lone CR: each is one CR. The tail may come in a later read,
// or after a command, so the state lives across calls.
void Telnet::take_data(std::string_view bytes) {
  if (!data_) return;
  for (char c : bytes) {
    bool tail = after_cr_ && (c == '\0' || c == '\n');
    after_cr_ = fold_enter_ && c == kCr;
    if (tail && fold_enter_) continue;
    *data_ += c;
  }
}

}  // namespace remote
