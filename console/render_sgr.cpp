// The renderer's colours: the CGA palette and its nearest colours among a terminal's 256, and the
// SGR parameters that change one attribute into another, for a host terminal in colour or without,
// and for ANSI.SYS.
#include <array>
#include <string>

#include "console/dos.h"
#include "console/render.h"
#include "console/render_bits.h"

namespace console::render {

constexpr uint32_t kCgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// ============================================================================================
// The fixed part of the 256-colour palette, and the CGA colours in it
// ============================================================================================

// The six levels of each axis of the 6x6x6 cube (16-231); the grey ramp (232-255) is 8, 18 ... 238.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The colour of index 16-255, as terminals define the fixed part of the palette.
constexpr uint32_t rgb_of_256(int index) {
  if (index >= 232) {
    auto v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return (v << 16) | (v << 8) | v;
  }
  int i = index - 16;
  auto r = static_cast<uint32_t>(kCubeLevels[i / 36]);
  auto g = static_cast<uint32_t>(kCubeLevels[(i / 6) % 6]);
  auto b = static_cast<uint32_t>(kCubeLevels[i % 6]);
  return (r << 16) | (g << 8) | b;
}

// Squared distance between two colours in RGB.
constexpr int distance2(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

// The index 16-255 nearest to `rgb`; the lower index where two are as near.
constexpr uint8_t nearest_256(uint32_t rgb) {
  int best = 16;
  for (int i = 17; i < 256; ++i)
    if (distance2(rgb_of_256(i), rgb) < distance2(rgb_of_256(best), rgb)) best = i;
  return static_cast<uint8_t>(best);
}

// The nearest fixed colour of each CGA colour, worked out by the compiler.
constexpr std::array<uint8_t, 16> nearest_table() {
  std::array<uint8_t, 16> t{};
  for (int i = 0; i < 16; ++i) t[static_cast<size_t>(i)] = nearest_256(kCgaPalette[i]);
  return t;
}

constexpr std::array<uint8_t, 16> kCga256Table = nearest_table();

}  // namespace

const uint8_t kCga256[16] = {
    kCga256Table[0],  kCga256Table[1],  kCga256Table[2],  kCga256Table[3],
    kCga256Table[4],  kCga256Table[5],  kCga256Table[6],  kCga256Table[7],
    kCga256Table[8],  kCga256Table[9],  kCga256Table[10], kCga256Table[11],
    kCga256Table[12], kCga256Table[13], kCga256Table[14], kCga256Table[15],
};
// The greys land on the grey ramp, brown on the cube's (175, 95, 0).
static_assert(kCga256Table[0] == 16 && kCga256Table[6] == 130 && kCga256Table[7] == 248 &&
              kCga256Table[8] == 240 && kCga256Table[15] == 231);

uint32_t xterm256_rgb(int index) { return index < 16 || index > 255 ? 0 : rgb_of_256(index); }

namespace {

using dos::kAnsiColour;

void add(std::string& params, std::string_view part) {
  if (!params.empty()) params += ';';
  params += part;
}

void add(std::string& params, int n) { add(params, std::to_string(n)); }

// "38;2;r;g;b" or "48;2;r;g;b" for a palette colour.
void add_rgb(std::string& params, int which, int colour) {
  uint32_t rgb = kCgaPalette[colour];
  add(params, which);
  add(params, 2);
  add(params, static_cast<int>((rgb >> 16) & 0xFF));
  add(params, static_cast<int>((rgb >> 8) & 0xFF));
  add(params, static_cast<int>(rgb & 0xFF));
}

// "38;5;n" or "48;5;n" for a palette colour.
void add_256(std::string& params, int which, int colour) {
  add(params, which);
  add(params, 5);
  add(params, kCga256[colour]);
}

// Host terminal foreground: 30-37 and 90-97, 256 colours or 24-bit.
void add_host_fg(const Profile& p, std::string& params, int fg) {
  switch (p.palette) {
    case Palette::rgb: add_rgb(params, 38, fg); break;
    case Palette::fixed256: add_256(params, 38, fg); break;
    default: add(params, (fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]); break;
  }
}

void add_host_bg(const Profile& p, std::string& params, int bg) {
  switch (p.palette) {
    case Palette::rgb: add_rgb(params, 48, bg); break;
    case Palette::fixed256: add_256(params, 48, bg); break;
    default: add(params, 40 + kAnsiColour[bg]); break;
  }
}

// A host terminal has SGR 25 to stop blinking and sets every colour on its own.
std::string host_sgr(const Profile& p, int from, uint8_t to) {
  std::string params;
  if (from < 0) {
    add(params, 0);
    add_host_fg(p, params, fg_of(to));
    add_host_bg(p, params, bg_of(to));
    if (blink_of(to)) add(params, 5);
    return params;
  }
  if (fg_of(from) != fg_of(to)) add_host_fg(p, params, fg_of(to));
  if (bg_of(from) != bg_of(to)) add_host_bg(p, params, bg_of(to));
  if (blink_of(from) != blink_of(to)) add(params, blink_of(to) ? 5 : 25);
  return params;
}

// No colour: the weight (1 or 2, off 22), reverse (7, off 27) for a coloured background, blink
// (5, off 25).
std::string mono_sgr(int from, uint8_t to) {
  std::string params;
  if (from < 0) {
    add(params, 0);
    if (weight_of(to) != 0) add(params, weight_of(to));
    if (reverse_of(to)) add(params, 7);
    if (blink_of(to)) add(params, 5);
    return params;
  }
  if (weight_of(from) != weight_of(to)) {
    if (weight_of(from) != 0) add(params, 22);  // ends bold and faint alike
    if (weight_of(to) != 0) add(params, weight_of(to));
  }
  if (reverse_of(from) != reverse_of(to)) add(params, reverse_of(to) ? 7 : 27);
  if (blink_of(from) != blink_of(to)) add(params, blink_of(to) ? 5 : 25);
  return params;
}

// ANSI.SYS knows only 0, 1, 5, 30-37 and 40-47: bright and blink can only be turned off by a
// reset, after which everything that is not the default is set again.
std::string stream_sgr(int from, uint8_t to) {
  std::string params;
  bool reset = from < 0 || (bright_of(from) && !bright_of(to)) || (blink_of(from) && !blink_of(to));
  if (reset) {
    add(params, 0);
    from = kDefaultAttr;
  }
  if (blink_of(to) && !blink_of(from)) add(params, 5);
  bool fg_changed = (fg_of(from) & 7) != (fg_of(to) & 7);
  if (fg_changed) add(params, 30 + kAnsiColour[fg_of(to) & 7]);
  if (bg_of(from) != bg_of(to)) add(params, 40 + kAnsiColour[bg_of(to)]);
  if (bright_of(to) && !bright_of(from)) add(params, 1);  // 30-37 keep brightness as it is
  return params;
}

}  // namespace

std::string sgr_params(const Profile& p, int from, uint8_t to) {
  if (from == to) return {};
  if (p.bright_as_bold) return stream_sgr(from, to);
  return p.palette == Palette::mono ? mono_sgr(from, to) : host_sgr(p, from, to);
}

void set_attr(const Profile& p, uint8_t attr, Pen& pen, std::string& out) {
  if (pen.attr == attr) return;
  std::string params = sgr_params(p, pen.attr, attr);
  // Without colour several attributes look the same: nothing to send between them.
  if (!params.empty()) append_csi(out, params, 'm');
  pen.attr = attr;
}

}  // namespace console::render
