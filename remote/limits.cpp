// The caller's idle and time limits.
#include "remote/limits.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"

namespace remote {
namespace {

using Clock = Limits::Clock;

constexpr auto kTimeWarning = std::chrono::seconds(60);  // the line comes this long before the end
constexpr int kNoticeRow = 13;                           // the middle of the screen

// `s` seconds as the clock counts them.
Clock::duration seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// Milliseconds from now to `t`, rounded up so a wait never wakes just before it; 0 when past.
int ms_until(Clock::time_point t, Clock::time_point now) {
  if (t <= now) return 0;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
  return static_cast<int>(std::min<long long>((us + 999) / 1000, 24LL * 3600 * 1000));
}

}  // namespace

Limits::Limits(double idle_seconds, double time_left_seconds)
    : idle_(idle_seconds > 0 ? seconds(idle_seconds) : Clock::duration::zero()),
      last_key_(Clock::now()) {
  if (time_left_seconds >= 0) {
    has_end_ = true;
    end_ = last_key_ + seconds(time_left_seconds);
  }
}

int Limits::due_ms() {
  auto now = Clock::now();
  int due = -1;
  auto consider = [&](Clock::time_point t) {
    int ms = ms_until(t, now);
    due = due < 0 ? ms : std::min(due, ms);
  };
  if (idle_ != Clock::duration::zero())
    consider(last_key_ + (shown_ == Notice::idle ? 2 * idle_ : idle_));
  if (has_end_) consider(time_told_ ? end_ : end_ - kTimeWarning);
  return due;
}

void Limits::act() {
  auto now = Clock::now();
  bool idle_on = idle_ != Clock::duration::zero();
  bool time_up = has_end_ && now >= end_;
  bool gone = idle_on && shown_ == Notice::idle && now >= last_key_ + 2 * idle_;
  if (time_up || gone) {
    // The last screen as it was, then one line below it to say why.
    ended_ = time_up ? Ended::time_up : Ended::idle;
    put_back();
    console::farewell(time_up ? kTimeGoodbye : kIdleGoodbye);
    console::program_exit(0);
  }
  if (has_end_ && !time_told_ && now >= end_ - kTimeWarning) {
    time_told_ = true;
    show(kTimeNotice);
  } else if (idle_on && shown_ != Notice::idle && now >= last_key_ + idle_) {
    show_idle_notice();
  }
}

void Limits::show_idle_notice() {
  show(kIdleNotice);
  shown_ = Notice::idle;
}

bool Limits::key() {
  last_key_ = Clock::now();
  Notice was = shown_;
  put_back();
  // "Hit any key" only brings the caller back; the time line is news, and the key acts.
  return was != Notice::idle;
}

Limits::~Limits() {
  if (notice_) notice_->keep();
}

void Limits::show(const char* text) {
  put_back();
  // One blank on either side; the last cell stays unwritten, so the one-line window never scrolls.
  int width = static_cast<int>(std::strlen(text)) + 3;
  int left = (console::kCols - width) / 2 + 1;
  int right = left + width - 1;
  notice_.emplace(console::Rect{left, kNoticeRow, right, kNoticeRow});
  console::set_window(left, kNoticeRow, right, kNoticeRow);
  console::set_text_color(15);
  console::set_text_background(4);
  console::clear_window();
  console::window_write(" ");
  console::window_write(text);
  shown_ = Notice::time;
}

void Limits::put_back() {
  if (shown_ == Notice::none) return;
  shown_ = Notice::none;
  notice_->put_back();
  notice_.reset();
}

}  // namespace remote
