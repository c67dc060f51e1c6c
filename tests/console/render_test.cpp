// The renderer's colours and glyphs: the SGR mapping of every profile, and the bytes a stream's
// receiver would act on. The output paths themselves: host_output_test.cpp, stream_output_test.cpp.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/render.h"
#include "console/row_fit.h"
#include "console/screen_model.h"
#include "console/terminal.h"
#include "support/mini_xterm.h"

namespace {

using console::Cell;
using console::kCols;
using console::kRows;
using console::ScreenModel;
using console::TerminalOutput;
using console::TerminalSize;
using support::differences;
using support::MiniXterm;
using Palette = console::render::Palette;
namespace render = console::render;

// ---------------------------------------------------------------------------------------------
// SGR
// ---------------------------------------------------------------------------------------------

enum class Kind { host, host_truecolor, stream };

render::Profile profile_of(Kind k) {
  switch (k) {
    case Kind::host: return render::host_profile(Palette::ansi16);
    case Kind::host_truecolor: return render::host_profile(Palette::rgb);
    case Kind::stream: return render::stream_profile();
  }
  return {};
}

struct SgrCase {
  const char* name;
  Kind kind;
  int from;
  uint8_t to;
  std::string params;
};

const std::vector<SgrCase> kSgrCases = {
    // Host: ANSI order is RGB, DOS order BGR; bright as 90-97; blink 5, its end 25.
    {"host_grey_from_unknown", Kind::host, -1, 0x07, "0;37;40"},
    {"host_blue", Kind::host, -1, 0x01, "0;34;40"},
    {"host_red", Kind::host, -1, 0x04, "0;31;40"},
    {"host_brown", Kind::host, -1, 0x06, "0;33;40"},
    {"host_cyan_on_green", Kind::host, -1, 0x23, "0;36;42"},
    {"host_yellow", Kind::host, -1, 0x0E, "0;93;40"},
    {"host_bright_white_on_blue", Kind::host, -1, 0x1F, "0;97;44"},
    {"host_dark_grey_on_magenta", Kind::host, -1, 0x58, "0;90;45"},
    {"host_blinking", Kind::host, -1, 0x87, "0;37;40;5"},
    {"host_only_fg_changes", Kind::host, 0x07, 0x0F, "97"},
    {"host_only_bg_changes", Kind::host, 0x07, 0x17, "44"},
    {"host_blink_ends", Kind::host, 0x87, 0x07, "25"},
    {"host_blink_starts", Kind::host, 0x17, 0x97, "5"},
    {"host_everything_changes", Kind::host, 0x07, 0xCE, "93;41;5"},
    {"host_no_change", Kind::host, 0x1E, 0x1E, ""},
    // Host with 24-bit colour: the CGA palette exactly.
    {"rgb_grey_on_black", Kind::host_truecolor, -1, 0x07, "0;38;2;170;170;170;48;2;0;0;0"},
    {"rgb_brown", Kind::host_truecolor, 0x07, 0x06, "38;2;170;85;0"},
    {"rgb_light_red", Kind::host_truecolor, 0x07, 0x0C, "38;2;255;85;85"},
    {"rgb_yellow_on_blue", Kind::host_truecolor, 0x07, 0x1E, "38;2;255;255;85;48;2;0;0;170"},
    {"rgb_dark_grey", Kind::host_truecolor, 0x07, 0x08, "38;2;85;85;85"},
    // Byte stream: ANSI.SYS has 0, 1, 5, 30-37, 40-47 only.
    {"stream_default_from_unknown", Kind::stream, -1, 0x07, "0"},
    {"stream_yellow_on_blue_from_unknown", Kind::stream, -1, 0x1E, "0;33;44;1"},
    {"stream_bright_on", Kind::stream, 0x07, 0x0F, "1"},
    {"stream_bright_off_needs_reset", Kind::stream, 0x0F, 0x07, "0"},
    {"stream_bright_off_keeps_the_rest", Kind::stream, 0x1F, 0x13, "0;36;44"},
    {"stream_blue", Kind::stream, 0x07, 0x01, "34"},
    {"stream_light_blue", Kind::stream, 0x07, 0x09, "34;1"},
    {"stream_bright_colour_change", Kind::stream, 0x0F, 0x09, "34"},
    {"stream_blink_on", Kind::stream, 0x07, 0x87, "5"},
    {"stream_blink_off", Kind::stream, 0x87, 0x07, "0"},
    {"stream_bg_only", Kind::stream, 0x07, 0x47, "41"},
    {"stream_no_change", Kind::stream, 0x4E, 0x4E, ""},
};

class SgrTable : public ::testing::TestWithParam<SgrCase> {};

TEST_P(SgrTable, Params) {
  const SgrCase& c = GetParam();
  EXPECT_EQ(render::sgr_params(profile_of(c.kind), c.from, c.to), c.params);
}

INSTANTIATE_TEST_SUITE_P(Mapping, SgrTable, ::testing::ValuesIn(kSgrCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Whatever pen the receiver has, the stream's SGR brings it to exactly the attribute wanted.
TEST(StreamSgr, EveryChangeLandsOnTheAttribute) {
  const render::Profile p = render::stream_profile();
  ScreenModel m;
  for (int from = 0; from < 256; ++from) {
    for (int to = 0; to < 256; ++to) {
      m.feed("\x1B[" + render::sgr_params(p, -1, static_cast<uint8_t>(from)) + "m");
      ASSERT_EQ(m.stream_attr(), from);
      std::string change = render::sgr_params(p, from, static_cast<uint8_t>(to));
      if (!change.empty()) m.feed("\x1B[" + change + "m");
      ASSERT_EQ(m.stream_attr(), to) << "from " << from << " to " << to << ": " << change;
    }
  }
}

// The bytes an ANSI terminal acts on instead of drawing: NUL, BEL, BS, TAB, LF, VT, FF, CR, SO,
// SI and ESC.
const std::string kActedOn("\0\a\b\t\n\v\f\r\x0E\x0F\x1B", 11);

// Bytes the receiver of a byte stream would act on go as printable look-alikes; every other
// byte, and every byte to a host terminal, goes as it is.
TEST(Sendable, ControlBytesBecomePrintableLookAlikes) {
  const render::Profile stream = render::stream_profile(), host = render::host_profile(Palette::ansi16);
  for (int b = 0; b < 256; ++b) {
    const auto in = static_cast<uint8_t>(b);
    const uint8_t out = render::sendable(stream, in);
    if (kActedOn.find(static_cast<char>(in)) != std::string::npos) {
      EXPECT_GE(out, 0x20) << b;
      EXPECT_EQ(kActedOn.find(static_cast<char>(out)), std::string::npos) << b;
    } else {
      EXPECT_EQ(out, in) << b;
    }
    EXPECT_EQ(render::sendable(host, in), in) << b;
  }
}

}  // namespace
