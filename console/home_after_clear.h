// The byte stream's cursor home after a clear. ANSI.SYS, and the ANSI-BBS terminals after it,
// put the cursor home on ESC [ 2 J; xterm and its kin leave it where it was, so a screen the
// program draws from the clear onwards would start wherever the last one ended. After every clear
// the stream gets an ESC [ H, unless its next bytes position the cursor themselves.
#pragma once

#include <string>
#include <string_view>

namespace console {

class HomeAfterClear {
 public:
  // Appends `in` to `out` with the homes put in. A sequence that follows a clear is held until
  // its last byte shows whether it positions the cursor.
  void filter(std::string_view in, std::string& out);
  // Before anything else goes out (a pop-up's cells, a flush): a home still owed is appended to
  // `out`, with what was held after it.
  void settle(std::string& out);

 private:
  enum class State : unsigned char { ground, escape, csi };
  // The longest parameter run told apart (longer ones cannot be the clear; they pass).
  static constexpr size_t kMaxParams = 16;

  void finish_sequence(char final_byte, std::string& out);

  State state_ = State::ground;
  std::string params_;  // of the sequence being read
  std::string held_;    // its bytes so far, while a home is owed
  bool owed_ = false;   // a clear went out and its home not yet
};

}  // namespace console
