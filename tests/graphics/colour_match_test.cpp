/*
 * Checks the palette matching functions against a fixed set of entries that each test keeps in
 * scope: NearestColour maps one colour to an index, and RemapPixels turns picture bytes into
 * indices through the picture's own colour table. The expected indices keep red in the top three
 * bits, green in the next three and blue in the lowest two, so 0xE0 is red, 0x1C green and 0x03
 * blue.
 */
#include <gtest/gtest.h>

#include "platform/device.h"

#include <vector>

#include "graphics/palette.h"
#include "palette_table.h"

namespace {

TEST(NearestColour, PicksTheNearestEntryAndTheLowestOnATie) {
  ThreeThreeTwoEntries entries;
  struct Case {
    int r, g, b;
    int index;
  };
  // Blue 32, green 16 and blue 96 each sit halfway between two neighbouring entries, between 0x00
  // and 0x01 for blue, so each expects the lower of the two indices.
  const Case cases[] = {
      {255, 255, 255, 0xFF}, {0, 0, 0, 0x00},       {255, 0, 0, 0xE0},     {0, 255, 0, 0x1C},
      {0, 0, 255, 0x03},     {128, 128, 128, 0x92}, {127, 127, 127, 0x92}, {64, 64, 64, 0x49},
      {255, 0, 128, 0xE2},   {0, 0, 32, 0x00},      {0, 16, 0, 0x00},      {0, 0, 96, 0x01},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestColour(RGB(c.r, c.g, c.b)), c.index) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(NearestColour, IgnoresTheTopByte) {
  ThreeThreeTwoEntries entries;
  // COLORREF order puts red in the low byte, so this is pure red with 0xFF above blue, and the
  // match must still be 0xE0.
  EXPECT_EQ(NearestColour(0xFF0000FFu), 0xE0);
}

// Members build in order, the device before the entries, and go in reverse.
class RemapPixelsTest : public ::testing::Test {
 protected:
  platform::Device device_{platform::DeviceConfig{}};
  ThreeThreeTwoEntries entries_;
};

TEST_F(RemapPixelsTest, TranslatesThroughThePictureTable) {
  // Entries in blue, green, red, reserved order.
  const RGBQUAD table[6] = {{0, 0, 0, 0},    {255, 255, 255, 0}, {0, 255, 0, 0},
                            {64, 64, 64, 0}, {128, 0, 255, 0},   {0, 0, 255, 0}};
  // Each source byte indexes the six-entry table; index 4 is blue 128 with red 255, which expects
  // 0xE2.
  const std::uint8_t source[] = {5, 5, 0, 1, 2, 3, 4, 5};
  std::uint8_t destination[8] = {};
  RemapPixels(destination, source, table, 6, 8);
  const std::uint8_t expected[] = {0xE0, 0xE0, 0x00, 0xFF, 0x1C, 0x49, 0xE2, 0xE0};
  EXPECT_EQ(std::vector<std::uint8_t>(destination, destination + 8),
            std::vector<std::uint8_t>(expected, expected + 8));
}

TEST_F(RemapPixelsTest, BytesBeyondTheTableBecomeIndexZero) {
  const RGBQUAD table[2] = {{255, 255, 255, 0}, {0, 0, 255, 0}};
  const std::uint8_t source[] = {1, 2, 0, 255, 1};
  // Filled with 9 so that any byte the call skipped would show.
  std::uint8_t destination[5] = {9, 9, 9, 9, 9};
  RemapPixels(destination, source, table, 2, 5);
  const std::uint8_t expected[] = {0xE0, 0x00, 0xFF, 0x00, 0xE0};
  EXPECT_EQ(std::vector<std::uint8_t>(destination, destination + 5),
            std::vector<std::uint8_t>(expected, expected + 5));
}

TEST(RemapPixelsWithoutMemory, StillTranslatesWhenTheTableCannotBeHad) {
  platform::DeviceConfig config;
  // The device fails its first allocation; the indices must still come out the same.
  config.failAlloc = 1;
  platform::Device device{config};
  ThreeThreeTwoEntries entries;
  const RGBQUAD table[2] = {{255, 255, 255, 0}, {0, 0, 255, 0}};
  const std::uint8_t source[] = {1, 2, 0};
  std::uint8_t destination[3] = {9, 9, 9};
  RemapPixels(destination, source, table, 2, 3);
  EXPECT_EQ(destination[0], 0xE0);
  EXPECT_EQ(destination[1], 0x00);
  EXPECT_EQ(destination[2], 0xFF);
}

}  // namespace
