// The telnet protocol on a remote caller's connection: a small codec of our own. It takes every
// command and subnegotiation out of the caller's bytes wherever they fall, answers the options
// the program knows (ECHO, SGA, BINARY, NAWS, TTYPE) as RFC 1143 asks and refuses every other one
// each time it is asked, turns Enter into one CR, and escapes the program's bytes on the way out
// (byte 255 doubled; outside BINARY a CR as CR NUL where no LF follows it). It keeps no more than
// a few dozen bytes whatever arrives, and never makes more keys than the caller sent bytes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/terminal.h"

namespace remote {

class Telnet : public console::Protocol {
 public:
  // The longest terminal type taken (RFC 1091 allows 40 characters), and the longest body of a
  // subnegotiation the codec keeps (a longer one is read to its end and thrown away).
  static constexpr size_t kMaxTerminalType = 40;
  static constexpr size_t kMaxBody = 64;

  // WILL ECHO and WILL SGA (the program echoes and needs no go-aheads), WILL BINARY and DO
  // BINARY (its screens are 8-bit, and so are a file transfer's bytes both ways), DO NAWS, DO
  // TTYPE; once: later calls give nothing.
  std::string greeting() override;
  void receive(std::string_view bytes, std::string& data, std::string& reply) override;
  void send(std::string_view bytes, std::string& wire) override;

  // While a file transfer's bytes pass, Enter is not folded: the caller's bytes are the
  // transfer's, exactly (but for the NUL a caller not in BINARY sends after each CR).
  void fold_enter(bool on) { fold_enter_ = on; }

  // The caller's window as NAWS last told it (0 while not told, or told as unknown).
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // The window to draw in: NAWS's, with a dimension not told (or told as 0, "unknown") taken as
  // the 80 or 24 of most terminals, the smallest the magazine fits.
  console::TerminalSize window() const;
  // BINARY is on in both directions (a file transfer's 8-bit bytes pass unchanged both ways).
  bool binary() const;
  bool window_changed() override { return std::exchange(window_changed_, false); }

  // The caller's terminal type as its TTYPE IS answer named it (printable ASCII, at most
  // kMaxTerminalType characters, as sent). Empty when the caller refused TTYPE or answered with a
  // name that is too long or holds other bytes; no value while no answer has come.
  const std::optional<std::string>& terminal_type() const { return terminal_type_; }

 private:
  // Where the caller's byte stream is: in data, after an IAC, after WILL/WONT/DO/DONT (waiting for
  // the option), after IAC SB (waiting for the option), in a subnegotiation's body, after an IAC
  // inside that body.
  enum class State : unsigned char { data, iac, option, sb_option, sb, sb_iac };
  // One side of one option, RFC 1143's states. The program never turns an option off of its own
  // accord, so it is never waiting for a refusal (WANTNO) and keeps no queue.
  enum class Q : unsigned char { no, yes, want_yes };
  struct Option {
    Q us = Q::no;        // the program performs it (we said WILL)
    Q him = Q::no;       // the caller performs it (it said WILL)
  };

  void command(unsigned char verb, unsigned char opt, std::string& reply);
  void subnegotiation();
  void take_data(std::string_view bytes, std::string& data);
  void ask(unsigned char verb, unsigned char opt, std::string& wire);

  State state_ = State::data;
  unsigned char verb_ = 0;     // the WILL/WONT/DO/DONT waiting for its option
  unsigned char sb_opt_ = 0;   // the option of the subnegotiation being read
  size_t body_size_ = 0;       // its body's bytes so far (IAC IAC counted once), capped or not
  std::array<unsigned char, kMaxBody> body_{};
  std::array<Option, 256> options_{};
  bool fold_enter_ = true;
  bool after_cr_ = false;  // the caller's last data byte was a CR: a NUL or LF after it is its tail
  bool type_asked_ = false;  // SB TTYPE SEND went out (once a session)
  bool greeted_ = false;     // the greeting went out (start-up may send it before the console)
  int cols_ = 0, rows_ = 0;
  bool window_changed_ = false;  // NAWS told a new size since window_changed() last said so
  std::optional<std::string> terminal_type_;
};

}  // namespace remote
