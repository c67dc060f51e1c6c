// The PNG pictures: the size of the VGA text screen, blinking cells in their visible phase.
#include <gtest/gtest.h>

#include "console/screen_model.h"
#include "edition/ans_writer.h"
#include "edition/png_writer.h"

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
  return edition::png_of(edition::ansi_screen(m));
}

TEST(Png, IsTheVgaTextScreenOfNinePixelCells) {
  if (!edition::png_available()) GTEST_SKIP() << "built without libansilove";
  EXPECT_EQ(png_size(png_of_screen("x")), (std::pair<uint32_t, uint32_t>{720, 400}));
  // Also when the art ends high on the screen and when row 25 is full.
  EXPECT_EQ(png_size(png_of_screen("\x1B[25;1H\x1B[46m" + std::string(80, ' '))),
            (std::pair<uint32_t, uint32_t>{720, 400}));
}

TEST(Png, BlinkingCellsAreDrawnInTheirVisiblePhase) {
  if (!edition::png_available()) GTEST_SKIP() << "built without libansilove";
  std::string blinking = png_of_screen("\x1B[5;31;44mUnder Construction");
  std::string steady = png_of_screen("\x1B[31;44mUnder Construction");
  std::string hidden = png_of_screen("\x1B[31;44m                  ");
  EXPECT_EQ(blinking, steady);  // the glyphs drawn, and the background not made bright
  EXPECT_NE(blinking, hidden);
}

}  // namespace

namespace {

// The chunks of a PNG after its signature: type and data, with whether the CRC is right.
struct Chunk {
  std::string type, data;
  bool crc_ok;
};

uint32_t crc_of(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) {
    crc ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::vector<Chunk> chunks_of(const std::string& png) {
  auto be = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(png[at + i]);
    return v;
  };
  std::vector<Chunk> out;
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t length = be(at);
    if (at + 12 + length > png.size()) break;
    std::string typed = png.substr(at + 4, 4 + length);
    out.push_back({typed.substr(0, 4), typed.substr(4), be(at + 8 + length) == crc_of(typed)});
    at += 12 + length;
  }
  return out;
}

TEST(Png, TwiceTheScaleIsTwiceTheSize) {
  if (!edition::png_available()) GTEST_SKIP() << "built without libansilove";
  console::ScreenModel m;
  m.feed("\x1B[1;33;44mQuillpost");
  EXPECT_EQ(png_size(edition::png_of(edition::ansi_screen(m), 2)),
            (std::pair<uint32_t, uint32_t>{1440, 800}));
}

TEST(Png, CarriesTitleAndAuthorInTextChunksAfterTheHeader) {
  if (!edition::png_available()) GTEST_SKIP() << "built without libansilove";
  console::ScreenModel m;
  m.feed("x");
  // CP437 0x82 (e acute) is Latin-1 0xE9; a box corner has no Latin-1 form.
  edition::PngText text{"Caf\x82 \xC9", "Ray Okafor", "Editor's Corner"};
  std::vector<Chunk> chunks = chunks_of(edition::png_of(edition::ansi_screen(m), 1, text));
  ASSERT_GE(chunks.size(), 5u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  std::vector<std::string> texts;
  for (const Chunk& c : chunks) {
    EXPECT_TRUE(c.crc_ok) << c.type;
    if (c.type == "tEXt") texts.push_back(c.data);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{std::string("Title\0Caf\xE9 ?", 12),
                                             std::string("Author\0Ray Okafor", 17),
                                             std::string("Description\0Editor's Corner", 27)}));
  EXPECT_EQ(chunks[1].type, "tEXt");
  EXPECT_EQ(chunks.back().type, "IEND");
}

}  // namespace
