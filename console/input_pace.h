// The pace of a remote caller's input: a budget of bytes that fills at a steady rate, so a flood
// of any kind (keys, commands, window sizes) is read, decoded and answered no faster; and a
// change asked for as often as it comes but carried out at most once in a while (the redraw for
// a new window size), for the last ask.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace console {

// How fast a remote caller's bytes are read: far above typing (a few hundred bytes a second) and
// a paste (a few kilobytes, taken whole from the full budget); past it the rest waits in the
// connection, and the caller in their own send buffer.
inline constexpr size_t kInputBytesPerSecond = 64 * 1024;
inline constexpr size_t kInputBurst = 64 * 1024;
// A budget spent waits for at least this much before the next read (a few reads a second).
inline constexpr size_t kInputLeast = 8 * 1024;
// The shortest time between two redraws for a new window size.
inline constexpr std::chrono::milliseconds kResizeSpacing{250};

class InputBudget {
 public:
  using Clock = std::chrono::steady_clock;
  InputBudget(size_t per_second, size_t burst, Clock::time_point now = Clock::now())
      : per_second_(static_cast<double>(per_second)),
        burst_(static_cast<double>(burst)),
        left_(static_cast<double>(burst)),
        filled_(now) {}

  // The bytes that may be read now.
  size_t left(Clock::time_point now) {
    fill(now);
    return static_cast<size_t>(left_);
  }
  void spend(size_t bytes) { left_ = std::max(0.0, left_ - static_cast<double>(bytes)); }
  // Milliseconds until `bytes` may be read (0: now).
  int ms_until(size_t bytes, Clock::time_point now) {
    fill(now);
    const double missing = std::min(static_cast<double>(bytes), burst_) - left_;
    return missing <= 0 ? 0 : static_cast<int>(missing * 1000 / per_second_) + 1;
  }

 private:
  void fill(Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - filled_).count();
    filled_ = now;
    if (seconds > 0) left_ = std::min(burst_, left_ + seconds * per_second_);
  }

  double per_second_, burst_, left_;
  Clock::time_point filled_;
};

class Coalesced {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Coalesced(Clock::duration spacing) : spacing_(spacing) {}

  void ask() { owed_ = true; }
  // True, once, when a change is owed and its time has come; the next is `spacing` later.
  bool due(Clock::time_point now) {
    if (!owed_ || now < next_) return false;
    owed_ = false;
    next_ = now + spacing_;
    return true;
  }
  // Milliseconds until the owed change is due; -1 when none is owed.
  int ms_left(Clock::time_point now) const {
    if (!owed_) return -1;
    if (now >= next_) return 0;
    return static_cast<int>(
               std::chrono::duration_cast<std::chrono::milliseconds>(next_ - now).count()) + 1;
  }

 private:
  Clock::duration spacing_;
  bool owed_ = false;
  Clock::time_point next_{};
};

}  // namespace console
