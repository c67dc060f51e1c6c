// The screen model's ANSI stream: a resumable state machine (ground, after ESC, inside CSI) fed
// one byte at a time, and the fast paths that read a whole buffer. Parsing only collects
// parameters; dispatch_csi() (ansi_dispatch.cpp) is the one place that acts on them.
#include <algorithm>
#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/dos.h"
#include "console/screen_model.h"
#include "console/sgr_pen.h"

namespace console {
namespace {

// Parameters larger than this are clamped while they are read: no screen distance needs more,
// and it keeps "ESC[99999999999999A" from overflowing.
constexpr int kMaxParamValue = 9999;

using dos::kCr;
using dos::kEsc;
using dos::kLf;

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

}  // namespace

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

}  // namespace console
