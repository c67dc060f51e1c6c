// What a remote connection hands the console: its protocol between the descriptors and the
// console, and its clock while the program waits for a key.
#pragma once

#include <string>
#include <string_view>

namespace console {

// A remote connection's protocol, between the descriptors and the console (telnet): what arrives
// becomes the caller's own bytes, what the console writes becomes what goes on the wire.
class Protocol {
 public:
  virtual ~Protocol() = default;
  // What goes on the wire before anything else (the opening negotiation).
  virtual std::string greeting() = 0;
  // Bytes that arrived: the caller's bytes, every command removed, are appended to `data`, and
  // answers the protocol owes the peer to `reply`.
  virtual void receive(std::string_view bytes, std::string& data, std::string& reply) = 0;
  // Bytes for the caller, as they go on the wire, appended to `wire`.
  virtual void send(std::string_view bytes, std::string& wire) = 0;
  // True once after the caller told a new window size (the next frame asks it again).
  virtual bool window_changed() { return false; }
};

// The session's clock while the program waits for a key (a remote caller's idle and time
// limits). It may draw through the console's window operations or end the program.
class Watch {
 public:
  virtual ~Watch() = default;
  // Milliseconds until act() is due; negative when nothing is.
  virtual int due_ms() = 0;
  virtual void act() = 0;
  // A key came: false when it is taken by the watch (it only dismissed a notice).
  virtual bool key() = 0;
};

}  // namespace console
