// Telnet commands written as the bytes they are, for the tests of both ends of the codec: the
// codec on its own and a caller's client in front of the whole magazine.
#pragma once

#include <initializer_list>
#include <string>

namespace caller {

// The commands and options by their names (RFC 854, 855 and the options' own).
namespace telnet_codes {
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240,
              NOP = 241, AYT = 246;
constexpr int BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, NEW_ENVIRON = 39;
constexpr int IS = 0, SEND = 1;
}  // namespace telnet_codes

// Bytes of telnet commands.
inline std::string iac(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

// What the program says first: it offers ECHO, SGA and BINARY, and asks for BINARY, the window
// size and the terminal type.
inline std::string greeting_bytes() {
  using namespace telnet_codes;
  return iac({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, NAWS,
              IAC, DO, TTYPE});
}

}  // namespace caller
