// The PNG pictures: the size of the VGA text screen, blinking cells in their visible phase.
#include <gtest/gtest.h>

#include "console/screen_model.h"
#include "export/ans_writer.h"
#include "export/png_writer.h"

namespace {

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> png_size(const std::string& png) {
  auto be = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(png[at + i]);
    return v;
  };
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  return {be(16), be(20)};
}

std::string png_of_screen(const std::string& bytes) {
  console::ScreenModel m;
  m.feed(bytes);
  return exporter::png_of(exporter::ansi_screen(m));
}

TEST(Png, IsTheVgaTextScreenOfNinePixelCells) {
  if (!exporter::png_available()) GTEST_SKIP() << "built without libansilove";
  EXPECT_EQ(png_size(png_of_screen("x")), (std::pair<uint32_t, uint32_t>{720, 400}));
  // Also when the art ends high on the screen and when row 25 is full.
  EXPECT_EQ(png_size(png_of_screen("\x1B[25;1H\x1B[46m" + std::string(80, ' '))),
            (std::pair<uint32_t, uint32_t>{720, 400}));
}

TEST(Png, BlinkingCellsAreDrawnInTheirVisiblePhase) {
  if (!exporter::png_available()) GTEST_SKIP() << "built without libansilove";
  std::string blinking = png_of_screen("\x1B[5;31;44mUnder Construction");
  std::string steady = png_of_screen("\x1B[31;44mUnder Construction");
  std::string hidden = png_of_screen("\x1B[31;44m                  ");
  EXPECT_EQ(blinking, steady);  // the glyphs drawn, and the background not made bright
  EXPECT_NE(blinking, hidden);
}

}  // namespace
