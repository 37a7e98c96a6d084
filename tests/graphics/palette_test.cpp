/*
 * Checks that CreateDemoPalette returns a 256-entry palette whose colours come from the bits of
 * each index, and that it returns null when the device fails its allocation.
 */
#include "graphics/palette.h"
#include "graphics/graphics_state.h"

#include <gtest/gtest.h>

#include "platform/device.h"

namespace {

TEST(DemoPalette, EntriesCarryTheIndexBitsAsColour) {
  platform::Device device{platform::DeviceConfig{}};
  HPALETTE palette = CreateDemoPalette();
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY entries[256] = {};
  ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
  struct Case {
    int index;
    BYTE r, g, b;
  };
  // Each index is split into three red, three green and two blue bits, each placed at the top of
  // its component: 0x49 is 010 010 01, which gives 64, 64 and 64.
  const Case cases[] = {{0x00, 0, 0, 0},       {0xE0, 224, 0, 0},  {0x1C, 0, 224, 0},
                        {0x03, 0, 0, 192},     {0x49, 64, 64, 64}, {0xFF, 224, 224, 192},
                        {0x92, 128, 128, 128}, {0x25, 32, 32, 64}};
  for (const Case& c : cases) {
    const PALETTEENTRY& e = entries[c.index];
    EXPECT_EQ(e.peRed, c.r) << c.index;
    EXPECT_EQ(e.peGreen, c.g) << c.index;
    EXPECT_EQ(e.peBlue, c.b) << c.index;
    EXPECT_EQ(e.peFlags, 0) << c.index;
  }
  // No entry has anything in the low bits of a component.
  for (const PALETTEENTRY& e : entries) {
    // Red and green take three bits and blue takes two, so the low five or six bits of each
    // component stay clear.
    EXPECT_EQ(e.peRed & 0x1F, 0);
    EXPECT_EQ(e.peGreen & 0x1F, 0);
    EXPECT_EQ(e.peBlue & 0x3F, 0);
  }
  DeleteObject(palette);
}

TEST(DemoPalette, NullWhenTheLogicalPaletteCannotBeHad) {
  platform::DeviceConfig config;
  config.failAlloc = 1;
  platform::Device device{config};
  EXPECT_EQ(CreateDemoPalette(), nullptr);
}

}  // namespace
