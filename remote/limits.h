// The caller's limits while the magazine waits for a key: idle (a notice, then the end) and the
// time left on the board (a line at one minute left, then the end). The end is the instant quit's:
// status 0, so a board takes its caller back.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "console/pop_up.h"
#include "console/terminal.h"

namespace remote {

// What a caller is told.
inline constexpr const char* kIdleNotice = "Are you still there? Hit any key to continue reading.";
inline constexpr const char* kTimeNotice = "One minute of your time online is left.";
// What a caller is told as the session ends, on a line of its own below the last screen: gone
// idle, or out of time.
inline constexpr const char* kIdleGoodbye =
    "Still no key, so this call ends. Thank you for reading Quillpost Magazine.";
inline constexpr const char* kTimeGoodbye = "Time is up. Thank you for reading Quillpost Magazine.";

class Limits : public console::Watch {
 public:
  using Clock = std::chrono::steady_clock;
  // `idle_seconds` <= 0: no idle limit; `time_left_seconds` < 0: no time limit.
  Limits(double idle_seconds, double time_left_seconds);
  // A notice still up when the session ends stays where the caller saw it.
  ~Limits() override;

  // Puts up the idle notice now, as act() does once the caller has been idle too long.
  void show_idle_notice();

  int due_ms() override;
  void act() override;
  bool key() override;

  // Whether the limits ended the session, and which.
  enum class Ended : uint8_t { no, idle, time_up };
  Ended ended() const { return ended_; }

 private:
  // A one-line pop-up over the screen, and what it covered.
  void show(const char* text);
  void put_back();

  Clock::duration idle_;       // zero: none
  Clock::time_point last_key_;
  bool has_end_ = false;
  Clock::time_point end_;      // the caller's time is up
  bool time_told_ = false;
  enum class Notice : uint8_t { none, idle, time } shown_ = Notice::none;
  Ended ended_ = Ended::no;
  std::optional<console::PopUp> notice_;  // what the notice covers, while it is up
};

}  // namespace remote
