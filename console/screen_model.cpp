// The DOS screen model: the ANSI.SYS interpreter and the conio-style text windows over one grid.
//
// The stream side is a resumable state machine (ground, after ESC, inside CSI) fed one byte at a
// time. Parsing only collects parameters; dispatch_csi() is the one place that acts on them.
#include "console/screen_model.h"

#include <algorithm>
#include <cstring>

#include "console/cp437.h"

namespace console {
namespace {

// Parameters larger than this are clamped while they are read: no screen distance needs more,
// and it keeps "ESC[99999999999999A" from overflowing.
constexpr int kMaxParamValue = 9999;

// ANSI colour numbers are RGB-ordered; DOS attributes are BGR-ordered.
constexpr uint8_t kAnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;

// True for the three bytes that leave the glyph fast path: LF, CR and ESC.
constexpr bool stream_control(uint8_t b) {
  return b <= kEsc && ((1u << b) & ((1u << kLf) | (1u << kCr) | (1u << kEsc))) != 0;
}

// A rectangle is usable when it lies on the screen and is not inverted.
constexpr bool valid_rect(int left, int top, int right, int bottom) {
  return 1 <= left && left <= right && right <= kCols && 1 <= top && top <= bottom &&
         bottom <= kRows;
}

constexpr int index_of(int row, int col) { return (row - 1) * kCols + (col - 1); }

}  // namespace

ScreenModel::ScreenModel() { cells_.fill(Cell{}); }

// ---------------------------------------------------------------------------------------------
// The ANSI stream
// ---------------------------------------------------------------------------------------------

// Feeds a whole buffer. Runs of plain glyphs are drawn straight into the current row; every
// other byte goes through the byte-at-a-time state machine.
void ScreenModel::feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (state_ != State::ground) {
      feed(*p++);
      continue;
    }
    Cell* line = &cells_[index_of(row_, 1)];
    int col = col_;
    const uint8_t attr = stream_attr_;
    while (p < end && !stream_control(*p)) {
      line[col - 1] = Cell{*p++, attr};
      if (++col > kCols) {
        // The wrap happens as the glyph lands in column 80, scrolling at once on row 25.
        col = 1;
        line_feed();
        line = &cells_[index_of(row_, 1)];
      }
    }
    col_ = col;
    if (p < end) feed(*p++);
  }
}

// Feeds one byte.
void ScreenModel::feed(uint8_t byte) {
  switch (state_) {
    case State::ground:
      if (byte == kEsc) {
        state_ = State::escape;
      } else if (byte == kCr) {
        col_ = 1;
      } else if (byte == kLf) {
        line_feed();
      } else {
        put_glyph(byte);
      }
      return;

    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
        params_[0] = 0;
        param_given_[0] = false;
        param_count_ = 0;
        private_marker_ = false;
        return;
      }
      // ANSI.SYS drops a lone ESC and treats what follows as ordinary stream text.
      state_ = State::ground;
      feed(byte);
      return;

    case State::csi:
      if (byte >= '0' && byte <= '9') {
        if (param_count_ < kMaxParams) {
          int& p = params_[param_count_];
          p = std::min(p * 10 + (byte - '0'), kMaxParamValue);
          param_given_[param_count_] = true;
        }
      } else if (byte == ';') {
        // Parameters past the last slot are read and forgotten.
        if (param_count_ < kMaxParams) ++param_count_;
        if (param_count_ < kMaxParams) {
          params_[param_count_] = 0;
          param_given_[param_count_] = false;
        }
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::ground;
        if (!private_marker_) dispatch_csi(byte);
      } else if ((byte >= 0x3C && byte <= 0x3F) || (byte >= 0x20 && byte <= 0x2F)) {
        // Private markers ("?", "<", "=", ">") and intermediates: the sequence is not one of
        // the driver's, so it is swallowed whole.
        private_marker_ = true;
      }
      // Anything else inside a sequence (':' and control bytes included) is swallowed.
      return;
  }
}

// Acts on a complete CSI sequence; the parameters are in params_ and param_given_.
void ScreenModel::dispatch_csi(uint8_t final_byte) {
  const int count = std::min(param_count_ + 1, static_cast<int>(kMaxParams));
  // A distance or position: missing or 0 both mean 1.
  auto distance = [&](int i) { return i < count && params_[i] > 0 ? params_[i] : 1; };

  switch (final_byte) {
    case 'A':  // CUU - cursor up
      row_ = std::max(1, row_ - distance(0));
      break;
    case 'B':  // CUD - cursor down, stopping at row 25 (no scroll)
      row_ = std::min(kRows, row_ + distance(0));
      break;
    case 'C':  // CUF - cursor forward
      col_ = std::min(kCols, col_ + distance(0));
      break;
    case 'D':  // CUB - cursor back
      col_ = std::max(1, col_ - distance(0));
      break;
    case 'H':  // CUP - cursor position
    case 'f':  // HVP - horizontal and vertical position
      row_ = std::min(kRows, distance(0));
      col_ = std::min(kCols, distance(1));
      break;
    case 'J':  // ED - erase display; the driver knows only 2, the whole screen
      if (param_given_[0] && params_[0] == 2) {
        cells_.fill(Cell{' ', stream_attr_});
        row_ = 1;
        col_ = 1;
      }
      break;
    case 'K':  // EL - erase from the cursor to the end of the line
      if (!param_given_[0] || params_[0] == 0) {
        Cell* line = &cells_[index_of(row_, 1)];
        std::fill(line + col_ - 1, line + kCols, Cell{' ', stream_attr_});
      }
      break;
    case 'm':  // SGR - select graphic rendition; an empty parameter is 0
      for (int i = 0; i < count; ++i) {
        const int p = param_given_[i] ? params_[i] : 0;
        if (p == 0) {
          stream_attr_ = kDefaultAttr;
        } else if (p == 1) {
          stream_attr_ |= 0x08;
        } else if (p == 5) {
          stream_attr_ |= 0x80;
        } else if (p >= 30 && p <= 37) {
          stream_attr_ = static_cast<uint8_t>((stream_attr_ & 0xF8) | kAnsiToDos[p - 30]);
        } else if (p >= 40 && p <= 47) {
          stream_attr_ = static_cast<uint8_t>((stream_attr_ & 0x8F) | (kAnsiToDos[p - 40] << 4));
        }
        // Other renditions are not the driver's and change nothing.
      }
      break;
    case 's':  // SCP - save cursor position
      saved_row_ = row_;
      saved_col_ = col_;
      break;
    case 'u':  // RCP - restore cursor position
      row_ = saved_row_;
      col_ = saved_col_;
      break;
    default:  // not one of the driver's sequences: swallowed
      break;
  }
}

// Draws one glyph in the stream pen; from column 80 the cursor goes at once to the next row.
void ScreenModel::put_glyph(uint8_t byte) {
  cells_[index_of(row_, col_)] = Cell{byte, stream_attr_};
  if (++col_ > kCols) {
    col_ = 1;
    line_feed();
  }
}

// One row down; on row 25 the whole screen scrolls up, the new row blank in the stream pen.
void ScreenModel::line_feed() {
  if (row_ < kRows) {
    ++row_;
  } else {
    scroll_up(1, kRows, 1, kCols, stream_attr_);
  }
}

// Moves the rectangle's rows up by one and blanks its bottom row in `attr`.
void ScreenModel::scroll_up(int top, int bottom, int left, int right, uint8_t attr) {
  const int width = right - left + 1;
  if (width == kCols) {
    // Whole rows are contiguous: one move.
    std::memmove(&cells_[index_of(top, 1)], &cells_[index_of(top + 1, 1)],
                 sizeof(Cell) * kCols * (bottom - top));
  } else {
    for (int r = top; r < bottom; ++r) {
      std::copy_n(&cells_[index_of(r + 1, left)], width, &cells_[index_of(r, left)]);
    }
  }
  std::fill_n(&cells_[index_of(bottom, left)], width, Cell{' ', attr});
}

// ---------------------------------------------------------------------------------------------
// Text windows
// ---------------------------------------------------------------------------------------------

// Sets the window when it fits on the screen; the cursor goes to its top-left.
void ScreenModel::set_window(int left, int top, int right, int bottom) {
  if (!valid_rect(left, top, right, bottom)) return;
  window_ = Rect{left, top, right, bottom};
  row_ = top;
  col_ = left;
}

// Blanks the window in the window pen; the cursor goes to its top-left.
void ScreenModel::clear_window() {
  for (int r = window_.top; r <= window_.bottom; ++r) {
    std::fill_n(&cells_[index_of(r, window_.left)], window_.right - window_.left + 1,
                Cell{' ', window_attr_});
  }
  row_ = window_.top;
  col_ = window_.left;
}

// Foreground and blink from `c`; the background stays.
void ScreenModel::set_text_color(int c) {
  window_attr_ = static_cast<uint8_t>((window_attr_ & 0x70) | (c & 0x0F) | (c & 0x80));
}

// Background from `c`; foreground and blink stay.
void ScreenModel::set_text_background(int c) {
  window_attr_ = static_cast<uint8_t>((window_attr_ & 0x8F) | ((c & 0x07) << 4));
}

// Writes text in the window, byte by byte.
void ScreenModel::window_write(std::string_view text) {
  for (char c : text) window_put(static_cast<uint8_t>(c));
}

// Writes one byte in the window: BEL, BS, LF and CR act, everything else is drawn.
void ScreenModel::window_put(uint8_t byte) {
  // The stream may have left the cursor anywhere; start from the nearest cell inside.
  row_ = std::clamp(row_, window_.top, window_.bottom);
  col_ = std::clamp(col_, window_.left, window_.right);

  auto next_row = [this] {
    if (row_ < window_.bottom) {
      ++row_;
    } else {
      scroll_up(window_.top, window_.bottom, window_.left, window_.right, window_attr_);
    }
  };

  switch (byte) {
    case 7:  // BEL: rings, draws nothing
      ++bells_;
      break;
    case 8:  // BS: one left, never past the window's left edge
      if (col_ > window_.left) --col_;
      break;
    case 10:  // LF: one row down, the column kept
      next_row();
      break;
    case 13:  // CR: to the window's left edge
      col_ = window_.left;
      break;
    default:
      cells_[index_of(row_, col_)] = Cell{byte, window_attr_};
      if (++col_ > window_.right) {
        col_ = window_.left;
        next_row();
      }
      break;
  }
}

// Moves the cursor to a window-relative cell; positions outside the window are ignored.
void ScreenModel::window_goto(int col, int row) {
  const int width = window_.right - window_.left + 1;
  const int height = window_.bottom - window_.top + 1;
  if (col < 1 || col > width || row < 1 || row > height) return;
  col_ = window_.left + col - 1;
  row_ = window_.top + row - 1;
}

// Copies a screen rectangle into `buffer`, character then attribute, row by row.
void ScreenModel::save_region(int left, int top, int right, int bottom, uint8_t* buffer) const {
  if (!valid_rect(left, top, right, bottom) || buffer == nullptr) return;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const Cell& cell = cells_[index_of(r, c)];
      *buffer++ = cell.ch;
      *buffer++ = cell.attr;
    }
  }
}

// Copies `buffer`, laid out as save_region() writes it, back onto the screen.
void ScreenModel::restore_region(int left, int top, int right, int bottom, const uint8_t* buffer) {
  if (!valid_rect(left, top, right, bottom) || buffer == nullptr) return;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      Cell& cell = cells_[index_of(r, c)];
      cell.ch = *buffer++;
      cell.attr = *buffer++;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Dumps
// ---------------------------------------------------------------------------------------------

// The grid's glyphs as UTF-8, one line per row.
std::string ScreenModel::dump_text() const {
  std::string out;
  out.reserve(kRows * (kCols * 3 + 1));
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) out += cp437_utf8(cells_[index_of(r, c)].ch);
    out += '\n';
  }
  return out;
}

// The grid's attributes as two hex digits a cell, one line per row.
std::string ScreenModel::dump_attrs() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(kRows * (kCols * 2 + 1));
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const uint8_t a = cells_[index_of(r, c)].attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  return out;
}

}  // namespace console
