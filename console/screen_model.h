// The DOS screen model: an 80x25 grid of cells, one cursor, the ANSI driver's pen and the text
// window facility's pen, fed one byte at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kCols = 80;
inline constexpr int kRows = 25;

// DOS attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
inline constexpr uint8_t kDefaultAttr = 0x07;

// One character cell: a CP437 byte and its attribute.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = kDefaultAttr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A text window, 1-based and inclusive.
struct Rect {
  int left = 1, top = 1, right = kCols, bottom = kRows;
  friend bool operator==(const Rect&, const Rect&) = default;
};

using Grid = std::array<Cell, kCols * kRows>;

// The screen as an ANSI.SYS console shows it, plus the conio-style text windows that share its
// cells and cursor. Row and column arguments are 1-based everywhere.
class ScreenModel {
 public:
  ScreenModel();

  // --- ANSI stream -------------------------------------------------------------------------
  // One byte of the stream exactly as it leaves the program (after LF -> CR LF). CR and LF are
  // the only control bytes with an effect; ESC starts a sequence; every other byte is a glyph.
  void feed(uint8_t byte);
  void feed(std::string_view bytes);

  // --- text windows ------------------------------------------------------------------------
  void set_window(int left, int top, int right, int bottom);  // ignored when out of range
  void clear_window();
  void set_text_color(int c);       // foreground c & 15, blink c & 128
  void set_text_background(int c);  // background c & 7
  void window_write(std::string_view text);
  void window_put(uint8_t byte);
  void window_goto(int col, int row);  // window-relative, 1-based; ignored outside the window
  // Copy a screen rectangle, two bytes a cell (character, attribute), row by row.
  void save_region(int left, int top, int right, int bottom, uint8_t* buffer) const;
  void restore_region(int left, int top, int right, int bottom, const uint8_t* buffer);

  // Takes everything `saved` holds (cells, cursor, saved cursor, pens, window) but the counts of
  // bells and clears, which only ever grow.
  void restore(const ScreenModel& saved);

  // --- state -------------------------------------------------------------------------------
  const Grid& cells() const { return cells_; }
  const Cell& cell(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  uint8_t stream_attr() const { return stream_attr_; }  // the ANSI driver's pen
  uint8_t window_attr() const { return window_attr_; }  // the text window's pen
  Rect window() const { return window_; }
  unsigned bells() const { return bells_; }              // BELs written to a window so far
  unsigned clears() const { return clears_; }            // ESC[2J screen clears so far
  bool in_sequence() const { return state_ != State::ground; }

  // The grid as 25 lines of UTF-8 glyphs (each line 80 glyphs, ending in '\n').
  std::string dump_text() const;
  // The grid's attributes as 25 lines of 80 two-digit hex numbers separated by nothing
  // (160 characters a line, ending in '\n').
  std::string dump_attrs() const;

 private:
  enum class State : uint8_t { ground, escape, csi };
  static constexpr int kMaxParams = 16;

  void dispatch_csi(uint8_t final_byte);
  bool csi_byte(uint8_t byte);  // true when the byte ended the sequence
  void begin_csi();
  const uint8_t* csi_short(const uint8_t* p);
  const uint8_t* csi_run(const uint8_t* p, const uint8_t* end);
  // Draws the glyphs at the front of [p, end) in the stream pen; returns the first byte left.
  const uint8_t* draw_glyph_run(const uint8_t* p, const uint8_t* end);
  void fill(int row, int col, int count, Cell value);
  void put_glyph(uint8_t byte);
  void line_feed();
  void scroll_up(int top, int bottom, int left, int right, uint8_t attr);
  static constexpr int index_of(int row, int col) { return (row - 1) * kCols + (col - 1); }

  Grid cells_{};
  int row_ = 1, col_ = 1;
  int saved_row_ = 1, saved_col_ = 1;
  uint8_t stream_attr_ = kDefaultAttr;
  uint8_t window_attr_ = kDefaultAttr;
  Rect window_{};
  unsigned bells_ = 0;
  unsigned clears_ = 0;

  State state_ = State::ground;
  int params_[kMaxParams] = {};
  bool param_given_[kMaxParams] = {};
  int param_count_ = 0;
  bool private_marker_ = false;
};

}  // namespace console
