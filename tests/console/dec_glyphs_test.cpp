// A terminal that is not UTF-8: every glyph one 7-bit byte, lines and corners from the DEC
// special graphics set, and a screen drawn that way reads as the UTF-8 one does, lines aside.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/dec_glyphs.h"
#include "console/host_output.h"
#include "console/render.h"
#include "console/screen_model.h"
#include "support/mini_xterm.h"

namespace {

namespace dec = console::dec;
namespace render = console::render;
using console::ScreenModel;

TEST(DecGlyphs, LinesFromTheGraphicsSetTheRestNearestAscii) {
  struct Case {
    uint8_t cp437;
    dec::Glyph want;
  };
  const Case cases[] = {
      // Single and double lines alike, as the set has only single ones.
      {0xC4, {'q', true}}, {0xCD, {'q', true}}, {0xB3, {'x', true}}, {0xBA, {'x', true}},
      {0xDA, {'l', true}}, {0xC9, {'l', true}}, {0xBB, {'k', true}}, {0xC8, {'m', true}},
      {0xBC, {'j', true}}, {0xCC, {'t', true}}, {0xB9, {'u', true}}, {0xCB, {'w', true}},
      {0xCA, {'v', true}}, {0xCE, {'n', true}}, {0xD5, {'l', true}}, {0xBD, {'j', true}},
      // The signs the set has.
      {0xF8, {'f', true}}, {0xF1, {'g', true}}, {0xE3, {'{', true}}, {0x9C, {'}', true}},
      {0xFA, {'~', true}},
      // Shades and blocks as the nearest ASCII.
      {0xB0, {'.', false}}, {0xB1, {':', false}}, {0xB2, {'#', false}}, {0xDB, {'#', false}},
      {0xDC, {'_', false}}, {0xDF, {'"', false}},
      // Letters without their accents, the rest as plain lines spell it.
      {0x82, {'e', false}}, {0x87, {'c', false}}, {0x99, {'O', false}}, {0xAF, {'>', false}},
      {0xFE, {'*', false}}, {0xAB, {'%', false}},
      // ASCII is itself; NUL and 255 are blanks.
      {'A', {'A', false}}, {'~', {'~', false}}, {' ', {' ', false}}, {0x00, {' ', false}},
      {0xFF, {' ', false}},
  };
  for (const Case& c : cases) EXPECT_EQ(dec::glyph(c.cp437), c.want) << int(c.cp437);
}

TEST(DecGlyphs, EveryByteIsOnePrintableSevenBitByte) {
  for (int b = 0; b < 256; ++b) {
    const dec::Glyph g = dec::glyph(static_cast<uint8_t>(b));
    EXPECT_GE(g.ch, 0x20) << b;
    EXPECT_LT(g.ch, 0x7F) << b;
    if (g.graphics) {
      EXPECT_TRUE(g.ch >= 0x60 && g.ch <= 0x7E) << b;
    }
  }
}

TEST(DecGlyphs, ARunOfLinesIsOneSwitchThereAndOneBack) {
  std::string out = "a";
  for (uint8_t ch : {0xDA, 0xC4, 0xC4, 0xBF}) dec::append(ch, out);
  out += "b";
  dec::append(0xB3, out);
  dec::merge_switches(out);
  EXPECT_EQ(out, "a\x1B(0lqqk\x1B(Bb\x1B(0x\x1B(B");
  std::string kept = "\x1B(B\x1B(0";  // before `from`: left alone
  dec::merge_switches(kept, 3);
  EXPECT_EQ(kept, "\x1B(B\x1B(0");
}

// Every byte of CP437 in colour, in a frame of lines.
ScreenModel every_glyph() {
  ScreenModel m;
  m.feed("\x1B[0;1;33;44m\x1B[2J\x1B[1;1H\xC9\xCD\xCD\xCD\xBB\x1B[2;1H\xBA Quillpost \xBA");
  m.feed("\x1B[3;1H\xC8\xCD\xCD\xCD\xBC\x1B[0;37m");
  std::vector<uint8_t> cells;
  for (int b = 0; b < 256; ++b) {
    cells.push_back(static_cast<uint8_t>(b));
    cells.push_back(static_cast<uint8_t>(0x07 + (b % 7) * 0x10));
  }
  m.restore_region(1, 6, 64, 9, cells.data());
  return m;
}

TEST(DecGlyphs, AScreenDrawnWithThemShowsEveryCellAsItsGlyphInItsColours) {
  for (render::Palette palette : {render::Palette::ansi16, render::Palette::rgb}) {
    std::vector<std::string> writes;
    console::TerminalOutput out([&](std::string_view b) { writes.emplace_back(b); },
                                [] { return console::TerminalSize{80, 25}; }, palette, true,
                                render::Glyphs::dec);
    ScreenModel m = every_glyph();
    out.present(m);
    m.feed("\x1B[2;3H\xC4\xC4\xB0\xB1 new \xCD");
    out.present(m);
    ASSERT_EQ(writes.size(), 2u);
    std::string all;
    for (const std::string& w : writes) {
      for (char c : w) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "a byte past ASCII";
      EXPECT_EQ(w.find("\x1B(B\x1B(0"), std::string::npos) << "a switch that changes nothing";
      all += w;
    }
    support::MiniXterm t(80, 25);
    t.feed(all);
    EXPECT_FALSE(t.graphics()) << "the frame ends in the graphics set";
    for (int r = 1; r <= console::kRows; ++r)
      for (int c = 1; c <= console::kCols; ++c) {
        const console::Cell& want = m.cell(r, c);
        const support::TermCell& got = t.at(r, c);
        std::string one;
        dec::append(want.ch, one);
        support::MiniXterm alone(1, 1);
        alone.feed(one);
        ASSERT_EQ(got.glyph, alone.at(1, 1).glyph) << r << "," << c;
        if (want.ch != ' ' && want.ch != 0 && want.ch != 0xFF) {
          ASSERT_EQ(got.fg, want.attr & 15) << r << "," << c;
        }
        ASSERT_EQ(got.bg, (want.attr >> 4) & 7) << r << "," << c;
      }
    EXPECT_EQ(t.at(1, 1).glyph, U'┌');
    EXPECT_EQ(t.at(2, 3).glyph, U'─');
    EXPECT_EQ(t.at(2, 5).glyph, U'.');
  }
}

}  // namespace
