// The byte stream's cursor home after a clear.
#include "console/home_after_clear.h"

namespace console {
namespace {

constexpr char kEsc = '\x1B';
constexpr std::string_view kHome = "\x1B[H";

// A CSI parameter or intermediate byte (digits, ';', '?' and the like), not yet its end.
bool parameter_byte(char c) { return c >= 0x30 && c <= 0x3F; }

}  // namespace

void HomeAfterClear::filter(std::string_view in, std::string& out) {
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    switch (state_) {
      case State::ground:
        if (c == kEsc) {
          state_ = State::escape;
          (owed_ ? held_ : out) += c;
          break;
        }
        settle(out);
        {
          // The run of text up to the next ESC goes as it is.
          size_t end = in.find(kEsc, i);
          if (end == std::string_view::npos) end = in.size();
          out.append(in.substr(i, end - i));
          i = end - 1;
        }
        break;
      case State::escape:
        if (c == '[') {
          state_ = State::csi;
          params_.clear();
          (owed_ ? held_ : out) += c;
        } else {
          state_ = State::ground;  // not a sequence that positions the cursor
          settle(out);
          out += c;
        }
        break;
      case State::csi:
        if (parameter_byte(c) && params_.size() < kMaxParams) {
          params_ += c;
          (owed_ ? held_ : out) += c;
        } else {
          finish_sequence(c, out);
        }
        break;
    }
  }
}

void HomeAfterClear::finish_sequence(char final_byte, std::string& out) {
  state_ = State::ground;
  if (owed_) {
    // CUP (ESC [ row ; col H) and HVP (... f) position the cursor: no home needed before them.
    if (final_byte != 'H' && final_byte != 'f') out += kHome;
    out += held_;
    held_.clear();
    owed_ = false;
  }
  out += final_byte;
  if (final_byte == 'J' && params_ == "2") owed_ = true;  // ED 2: erase the whole display
}

void HomeAfterClear::settle(std::string& out) {
  if (!owed_) return;
  out += kHome;
  out += held_;
  held_.clear();
  owed_ = false;
}

}  // namespace console
