// The telnet protocol on a remote caller's connection, through libtelnet: the opening negotiation,
// every command and subnegotiation taken out of the caller's bytes, Enter as one CR, and the
// program's bytes escaped on the way out.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal.h"

struct telnet_t;
union telnet_event_t;

namespace remote {

class Telnet : public console::Protocol {
 public:
  Telnet();
  ~Telnet() override;
  Telnet(const Telnet&) = delete;
  Telnet& operator=(const Telnet&) = delete;

  // WILL ECHO and WILL SGA (the program echoes and needs no go-aheads), DO NAWS.
  std::string greeting() override;
  void receive(std::string_view bytes, std::string& data, std::string& reply) override;
  void send(std::string_view bytes, std::string& wire) override;

  // While a file transfer's bytes pass, Enter is not folded: the caller's bytes are the
  // transfer's, exactly (but for the NUL a caller not in BINARY sends after each CR).
  void fold_enter(bool on) { fold_enter_ = on; }

  // The caller's window as NAWS last told it (0 while not told).
  int cols() const { return cols_; }
  int rows() const { return rows_; }

 private:
  // Two things libtelnet would do with a caller's subnegotiation are kept from it by a small
  // lexer in step with libtelnet's own, before libtelnet sees the bytes:
  // - it inflates everything after IAC SB COMPRESS2 IAC SE, agreed to or not, so a caller could
  //   turn a few bytes into megabytes of keys: that option is made one libtelnet only reports;
  // - a body longer than its buffer (16 KB) ends the subnegotiation there and the rest of it
  //   reads as keys: a body is cut to kMaxBody bytes (the program reads only the four of NAWS).
  class SubnegotiationGuard {
   public:
    static constexpr size_t kMaxBody = 512;
    void filter(std::string_view in, std::string& out);

   private:
    void step(unsigned char c, std::string& out);
    enum class State : unsigned char { data, iac, option, sb_option, sb, sb_iac };
    State state_ = State::data;
    size_t body_ = 0;  // bytes of the current subnegotiation's body, IAC IAC counted once
  };

  static void on_event(telnet_t* t, telnet_event_t* ev, void* self);
  void event(telnet_event_t& ev);
  void take_data(std::string_view bytes);

  SubnegotiationGuard guard_;
  telnet_t* telnet_ = nullptr;
  std::string* data_ = nullptr;  // where the current call's output goes
  std::string* wire_ = nullptr;
  bool fold_enter_ = true;
  bool after_cr_ = false;  // the caller's last byte was a CR: a NUL or LF after it is its tail
  bool binary_in_ = false;  // the caller sends in BINARY: a NUL after a CR is a byte of its own
  int cols_ = 0, rows_ = 0;
};

}  // namespace remote
