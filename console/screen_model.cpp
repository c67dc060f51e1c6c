// The DOS screen model: the ANSI.SYS interpreter and the conio-style text windows over one grid.
//
// The stream side is a resumable state machine (ground, after ESC, inside CSI) fed one byte at a
// time. Parsing only collects parameters; dispatch_csi() is the one place that acts on them.
#include "console/screen_model.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/cp437.h"
#include "console/dos.h"

namespace console {
namespace {

// Parameters larger than this are clamped while they are read: no screen distance needs more,
// and it keeps "ESC[99999999999999A" from overflowing.
constexpr int kMaxParamValue = 9999;

using dos::kAnsiColour;
using dos::kCr;
using dos::kEsc;
using dos::kLf;

// What an SGR parameter does to the pen: attr = (attr & keep) | set. Parameters from 100 on, and
// the renditions that are not the driver's, change nothing.
struct SgrEffect {
  uint8_t keep = 0xFF, set = 0;
};
constexpr int kSgrCount = 100;
constexpr std::array<SgrEffect, kSgrCount> kSgr = [] {
  std::array<SgrEffect, kSgrCount> t{};
  t[0] = {0x00, kDefaultAttr};  // reset
  t[1] = {0xFF, 0x08};          // bright
  t[5] = {0xFF, 0x80};          // blink
  for (int c = 0; c < 8; ++c) {
    t[30 + c] = {0xF8, static_cast<uint8_t>(kAnsiColour[c])};
    t[40 + c] = {0x8F, static_cast<uint8_t>(kAnsiColour[c] << 4)};
  }
  return t;
}();

// The pen after one SGR parameter.
constexpr uint8_t apply_sgr(uint8_t attr, int p) {
  if (p >= kSgrCount) return attr;
  return static_cast<uint8_t>((attr & kSgr[p].keep) | kSgr[p].set);
}

// The digits at p as a number, at most two of them; the count read. The buffer holds two bytes
// more at least.
inline int two_digits(const uint8_t* p, int& value) {
  const unsigned d0 = static_cast<unsigned>(p[0]) - '0', d1 = static_cast<unsigned>(p[1]) - '0';
  if (d0 >= 10) {
    value = 0;
    return 0;
  }
  if (d1 >= 10) {
    value = static_cast<int>(d0);
    return 1;
  }
  value = static_cast<int>(d0 * 10 + d1);
  return 2;
}

// What csi_short() may read from the "[" on: three parameters of two digits, each with the byte
// after it (a separator, or the final byte).
constexpr ptrdiff_t kShortRoom = 1 + 3 * 3;

constexpr bool is_digit(uint8_t b) { return static_cast<unsigned>(b) - '0' < 10; }

// What a byte is to the stream: a glyph, or one of the three bytes with an effect.
constexpr std::array<bool, 256> kStreamControl = [] {
  std::array<bool, 256> t{};
  t[kLf] = t[kCr] = t[kEsc] = true;
  return t;
}();

// What a byte is inside a CSI sequence.
enum class CsiClass : uint8_t { other, digit, separator, marker, final_byte };
constexpr std::array<CsiClass, 256> kCsiClass = [] {
  std::array<CsiClass, 256> t{};
  for (int b = '0'; b <= '9'; ++b) t[b] = CsiClass::digit;
  t[';'] = CsiClass::separator;
  // Private markers ("<", "=", ">", "?") and intermediates (0x20-0x2F).
  for (int b = 0x3C; b <= 0x3F; ++b) t[b] = CsiClass::marker;
  for (int b = 0x20; b <= 0x2F; ++b) t[b] = CsiClass::marker;
  for (int b = 0x40; b <= 0x7E; ++b) t[b] = CsiClass::final_byte;
  return t;
}();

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

// Feeds a whole buffer: the same state machine as feed(uint8_t), with the common cases (runs
// of glyphs, a sequence from ESC to its final byte) handled in tight loops.
void ScreenModel::feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (state_ == State::ground) {
      if (!kStreamControl[*p]) {
        p = draw_glyph_run(p, end);
        if (p == end) return;
      }
      const uint8_t byte = *p++;
      if (byte == kCr) {
        col_ = 1;
        continue;
      }
      if (byte == kLf) {
        line_feed();
        continue;
      }
      // The run stops only at LF, CR and ESC. A sequence wholly in the buffer is read at once.
      if (p < end && *p == '[') {
        const uint8_t* after = end - p >= kShortRoom ? csi_short(p + 1) : nullptr;
        if (after || (after = csi_run(p + 1, end))) {
          p = after;
          continue;
        }
      }
      state_ = State::escape;
      if (p == end) return;
    }
    if (state_ == State::escape) {
      if (*p != '[') {
        // The ESC is dropped and this byte is read again as ordinary stream text.
        state_ = State::ground;
        continue;
      }
      ++p;
      begin_csi();
    }
    while (p < end) {
      if (csi_byte(*p++)) break;
    }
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
        begin_csi();
        return;
      }
      // ANSI.SYS drops a lone ESC and treats what follows as ordinary stream text.
      state_ = State::ground;
      feed(byte);
      return;

    case State::csi:
      csi_byte(byte);
      return;
  }
}

// Starts collecting a CSI sequence's parameters.
inline void ScreenModel::begin_csi() {
  state_ = State::csi;
  params_[0] = 0;
  param_given_[0] = false;
  param_count_ = 0;
  private_marker_ = false;
}

// One byte inside a CSI sequence: collects parameters until the final byte, then dispatches.
inline bool ScreenModel::csi_byte(uint8_t byte) {
  switch (kCsiClass[byte]) {
    case CsiClass::digit:
      if (param_count_ < kMaxParams) {
        int& p = params_[param_count_];
        p = std::min(p * 10 + (byte - '0'), kMaxParamValue);
        param_given_[param_count_] = true;
      }
      return false;
    case CsiClass::separator:
      // Parameters past the last slot are read and forgotten.
      if (param_count_ < kMaxParams) ++param_count_;
      if (param_count_ < kMaxParams) {
        params_[param_count_] = 0;
        param_given_[param_count_] = false;
      }
      return false;
    case CsiClass::final_byte:
      state_ = State::ground;
      if (!private_marker_) dispatch_csi(byte);
      return true;
    case CsiClass::marker:
      // Not one of the driver's sequences: swallowed whole.
      private_marker_ = true;
      return false;
    case CsiClass::other:
      // ':' and control bytes inside a sequence are swallowed with it.
      return false;
  }
  return false;
}

// The fast paths for a CSI sequence whose final byte is in the buffer. Both collect the same
// parameters as csi_byte() and act on them as dispatch_csi() does; each returns the byte after
// the sequence, or nullptr (having acted on nothing) when the sequence is not one it reads, and
// the next one, then csi_byte(), reads it from the start.

// The common shape: up to three parameters of up to two digits, read without a check against
// the end (the caller leaves room for the longest), CUP and SGR done at once.
[[gnu::always_inline]] inline const uint8_t* ScreenModel::csi_short(const uint8_t* p) {
  int v0 = 0, v1 = 0, v2 = 0;
  const int n0 = two_digits(p, v0);
  p += n0;
  if (is_digit(*p)) return nullptr;  // three digits or more
  uint8_t byte = *p++;
  int n1 = 0, n2 = 0, count = 1;
  if (byte == ';') {
    n1 = two_digits(p, v1);
    p += n1;
    if (is_digit(*p)) return nullptr;
    byte = *p++;
    count = 2;
    if (byte == ';') {
      n2 = two_digits(p, v2);
      p += n2;
      if (is_digit(*p)) return nullptr;
      byte = *p++;
      count = 3;
    }
  }
  if (byte == 'H') {  // CUP: missing or 0 both mean 1
    row_ = v0 > 0 ? std::min(v0, kRows) : 1;
    col_ = v1 > 0 ? std::min(v1, kCols) : 1;
    return p;
  }
  if (byte == 'm') {  // SGR
    uint8_t attr = apply_sgr(stream_attr_, v0);
    if (count > 1) attr = apply_sgr(attr, v1);
    if (count > 2) attr = apply_sgr(attr, v2);
    stream_attr_ = attr;
    return p;
  }
  if (kCsiClass[byte] != CsiClass::final_byte) return nullptr;  // a fourth parameter, a marker...
  params_[0] = v0;
  params_[1] = v1;
  params_[2] = v2;
  param_given_[0] = n0 > 0;
  param_given_[1] = n1 > 0;
  param_given_[2] = n2 > 0;
  param_count_ = count - 1;
  dispatch_csi(byte);
  return p;
}

// Any sequence of digits and ";", one byte at a time but in registers.
inline const uint8_t* ScreenModel::csi_run(const uint8_t* p, const uint8_t* end) {
  int count = 0;  // separators seen, as param_count_ counts them
  int value = 0;
  bool given = false;
  while (p < end) {
    const uint8_t byte = *p++;
    const unsigned digit = static_cast<unsigned>(byte) - '0';
    if (digit < 10) {
      value = std::min(value * 10 + static_cast<int>(digit), kMaxParamValue);
      given = true;
    } else if (byte == ';') {
      if (count < kMaxParams) {
        params_[count] = value;
        param_given_[count] = given;
        ++count;
      }
      value = 0;
      given = false;
    } else if (kCsiClass[byte] == CsiClass::final_byte) {
      if (count < kMaxParams) {
        params_[count] = value;
        param_given_[count] = given;
      }
      param_count_ = count;
      dispatch_csi(byte);
      return p;
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

// Draws glyphs from p until a byte with an effect (LF, CR, ESC) or the end, wrapping at column 80
// and scrolling on row 25 at once, as each glyph lands.
inline const uint8_t* ScreenModel::draw_glyph_run(const uint8_t* p, const uint8_t* end) {
  const uint8_t attr = stream_attr_;
  while (p < end) {
    Cell* at = &cells_[index_of(row_, col_)];
    const int avail = static_cast<int>(std::min<ptrdiff_t>(end - p, kCols - col_ + 1));
    int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time where sixteen can be read and sixteen cells written: interleaved
    // with the attribute they are exactly the layout of sixteen cells. A run that ends inside
    // them (a control byte, the end of the row) is blended into the cells already there.
    const __m128i pen = _mm_set1_epi8(static_cast<char>(attr));
    const __m128i lf = _mm_set1_epi8(kLf), cr = _mm_set1_epi8(kCr), esc = _mm_set1_epi8(kEsc);
    auto control = [&](__m128i v) {
      return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, esc));
    };
    for (; i + 16 <= avail; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      if (_mm_movemask_epi8(control(v)) != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_unpacklo_epi8(v, pen));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i + 8), _mm_unpackhi_epi8(v, pen));
    }
    const Cell* grid_end = cells_.data() + cells_.size();
    if (i < avail && end - (p + i) >= 16 && grid_end - (at + i) >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(control(v)));
      const int n = std::min(stops ? __builtin_ctz(stops) : 16, avail - i);
      auto* lo = reinterpret_cast<__m128i*>(at + i);
      auto* hi = reinterpret_cast<__m128i*>(at + i + 8);
      const __m128i count = _mm_set1_epi16(static_cast<short>(n));
      const __m128i take_lo = _mm_cmpgt_epi16(count, _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
      const __m128i take_hi = _mm_cmpgt_epi16(count, _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15));
      const __m128i old_lo = _mm_loadu_si128(lo), old_hi = _mm_loadu_si128(hi);
      _mm_storeu_si128(lo, _mm_or_si128(_mm_and_si128(take_lo, _mm_unpacklo_epi8(v, pen)),
                                        _mm_andnot_si128(take_lo, old_lo)));
      _mm_storeu_si128(hi, _mm_or_si128(_mm_and_si128(take_hi, _mm_unpackhi_epi8(v, pen)),
                                        _mm_andnot_si128(take_hi, old_hi)));
      i += n;
    }
#endif
    for (; i < avail && !kStreamControl[p[i]]; ++i) at[i] = Cell{p[i], attr};
    p += i;
    col_ += i;
    if (col_ > kCols) {
      col_ = 1;
      line_feed();
    } else if (i < avail) {
      break;  // stopped at a control byte
    }
  }
  return p;
}

// Sets `count` cells from (row, col) on, running on into the next rows.
inline void ScreenModel::fill(int row, int col, int count, Cell value) {
  Cell* at = &cells_[index_of(row, col)];
  int i = 0;
#if defined(__SSE2__)
  const __m128i cells = _mm_set1_epi16(static_cast<short>(value.ch | value.attr << 8));
  for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), cells);
#endif
  for (; i < count; ++i) at[i] = value;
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
      row_ = std::min(kRows, distance(0));
      col_ = std::min(kCols, distance(1));
      break;
    case 'J':  // ED - erase display; the driver knows only 2, the whole screen
      if (param_given_[0] && params_[0] == 2) {
        fill(1, 1, kCols * kRows, Cell{' ', stream_attr_});
        row_ = 1;
        col_ = 1;
        ++clears_;
      }
      break;
    case 'm':  // SGR - select graphic rendition; an empty parameter is 0
      for (int i = 0; i < count; ++i) stream_attr_ = apply_sgr(stream_attr_, param_given_[i] ? params_[i] : 0);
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
  fill(bottom, left, width, Cell{' ', attr});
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
    fill(r, window_.left, window_.right - window_.left + 1, Cell{' ', window_attr_});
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

void ScreenModel::restore(const ScreenModel& saved) {
  unsigned bells = bells_, clears = clears_;
  *this = saved;
  bells_ = bells;
  clears_ = clears;
}

}  // namespace console
