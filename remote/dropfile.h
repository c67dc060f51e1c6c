// The drop file a BBS writes for a door: who the caller is, how they are connected, how long they
// may stay and whether their terminal speaks ANSI. Three layouts, told apart by the file's name
// (any case) and by their shape.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace remote {

enum class DropKind { door32_sys, door_sys, dorinfo_def };

struct DropFile {
  DropKind kind = DropKind::door32_sys;
  // DOOR32.SYS only: 0 local, 1 serial, 2 telnet, and the connection's descriptor.
  int comm_type = 0;
  int handle = -1;
  std::string real_name;
  std::string alias;      // the handle the caller is known by on the board ("" when none)
  int seconds_left = -1;  // the caller's time on the board (-1: not told)
  bool ansi = true;       // false: an ASCII-only terminal
  int node = 0;           // the board's node the caller is on (0: not told)

  // The name the caller goes by: the alias, else the real name.
  const std::string& caller() const { return alias.empty() ? real_name : alias; }
  // The connection is an inherited telnet socket.
  bool telnet_socket() const { return comm_type == 2 && handle > 2; }
};

// Reads a drop file given its name (for the layout) and its text. On failure returns nothing and
// says what is wrong in `error` (a sentence naming the layout and the line).
std::optional<DropFile> parse_drop_file(std::string_view file_name, std::string_view text,
                                        std::string& error);

// Reads the drop file at `path`; as parse_drop_file, or an error when it cannot be read.
std::optional<DropFile> read_drop_file(const std::string& path, std::string& error);

}  // namespace remote
