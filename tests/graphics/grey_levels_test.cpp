/*
 * Checks GreyLevel on single palette colours and FillGreyTable, which, as the expected values
 * show, fills Graphics.greyTable for the fixed entries with each entry's grey level shifted right
 * by Graphics.greyShift.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "palette_table.h"

namespace {

TEST(GreyLevel, TwiceTheLuminanceClippedAt255) {
  struct Case {
    BYTE r, g, b;
    int level;
  };
  const Case cases[] = {
      {0, 0, 0, 0},      {224, 0, 0, 134},     {0, 0, 192, 42},
      {64, 64, 64, 127}, {128, 128, 128, 255}, {224, 224, 192, 255},
      {0, 224, 0, 255},  {0, 0, 64, 14},       {32, 32, 0, 56},
  };
  // E.g. (64, 64, 64) gives 127, one under twice 64, while (128, 128, 128) already reaches the 255
  // clip.
  for (const Case& c : cases) {
    EXPECT_EQ(GreyLevel(PALETTEENTRY{c.r, c.g, c.b, 0}), c.level)
        << int{c.r} << "," << int{c.g} << "," << int{c.b};
  }
}

TEST(GreyTable, ShiftSixAndFour) {
  ThreeThreeTwoEntries entries;
  struct Case {
    int shift;
    int index;
    int value;
  };
  // Entry 0x49 has grey 127, so 1 at shift 6 and 7 at shift 4; 0xE0 has 134, so 2 and 8; 0x03 has
  // 42, so 2 at shift 4.
  const Case cases[] = {{6, 0x00, 0}, {6, 0x49, 1}, {6, 0xE0, 2}, {6, 0xFF, 3}, {4, 0x00, 0},
                        {4, 0x03, 2}, {4, 0x49, 7}, {4, 0xE0, 8}, {4, 0xFF, 15}};
  for (const Case& c : cases) {
    Graphics.greyShift = c.shift;
    FillGreyTable();
    EXPECT_EQ(Graphics.greyTable[c.index], c.value) << "shift " << c.shift << " index " << c.index;
  }
}

TEST(GreyTable, CountsOfDeviceLevelsAtTwoBits) {
  ThreeThreeTwoEntries entries;
  Graphics.greyShift = 6;
  FillGreyTable();
  // 152 entries have a grey of 192 or more and 14 stay under 64; a shift of 6 must leave nothing
  // above 3.
  EXPECT_EQ(std::count(Graphics.greyTable, Graphics.greyTable + 256, 3), 152);
  EXPECT_EQ(std::count(Graphics.greyTable, Graphics.greyTable + 256, 0), 14);
  EXPECT_EQ(std::count_if(Graphics.greyTable, Graphics.greyTable + 256,
                          [](std::uint8_t v) { return v > 3; }),
            0);
}

TEST(GreyTable, ShiftZeroLeavesTheTableAlone) {
  ThreeThreeTwoEntries entries;
  std::fill(Graphics.greyTable, Graphics.greyTable + 256, std::uint8_t{0x77});
  Graphics.greyShift = 0;
  FillGreyTable();
  // A shift of 0 writes nothing, so all 256 filler bytes survive.
  EXPECT_EQ(std::count(Graphics.greyTable, Graphics.greyTable + 256, 0x77), 256);
}

}  // namespace
