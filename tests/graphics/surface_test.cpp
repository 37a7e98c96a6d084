/*
 * Checks that CreateSurface builds a bottom-up 8-bit DIB section whose bits are the surface's
 * pixels, with no key and with colours taken from the palette that ThreeThreeTwoEntries installs.
 * Also checks that it returns null when either of its first two allocations fails.
 */
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include "graphics/palette.h"
#include "palette_table.h"
#include "platform/device.h"

namespace {

TEST(CreateSurface, MakesAnOpaqueBottomUpBitmapWithThePaletteColours) {
  platform::Device device{platform::DeviceConfig{}};
  ThreeThreeTwoEntries entries;
  Surface* s = CreateSurface(13, 13);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->bitmap, nullptr);
  ASSERT_NE(s->bits, nullptr);
  EXPECT_EQ(s->width, 13);
  EXPECT_EQ(s->height, 13);
  EXPECT_EQ(s->key, NoKey);
  EXPECT_EQ(SurfacePixelAddress(s, 0, 0), s->bits + 192);

  BITMAP info = {};
  ASSERT_NE(GetObjectW(s->bitmap, sizeof(info), &info), 0);
  EXPECT_EQ(info.bmWidth, 13);
  EXPECT_EQ(info.bmHeight, 13);
  // Each row holds 13 bytes of pixels, padded to 16.
  EXPECT_EQ(info.bmWidthBytes, 16);
  EXPECT_EQ(info.bmBitsPixel, 8);
  EXPECT_EQ(info.bmBits, s->bits);

  // The bitmap's own colour table is the palette: a blit of index 0xE0
  // through GDI shows (224, 0, 0).
  PutSurfacePixel(s, 0, 0, 0xE0);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, s->bitmap);
  EXPECT_EQ(GetPixel(memory, 0, 0), RGB(224, 0, 0));
  // The bitmap is selected back out of the memory DC before the DC is deleted and the surface is
  // freed.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  FreeSurface(s);
}

TEST(CreateSurface, NullWhenRecordOrHeaderCannotBeHad) {
  // failAlloc chooses which allocation fails.
  for (long failing : {1L, 2L}) {
    platform::DeviceConfig config;
    config.failAlloc = failing;
    platform::Device device{config};
    ThreeThreeTwoEntries entries;
    EXPECT_EQ(CreateSurface(16, 16), nullptr) << "allocation " << failing;
  }
}

}  // namespace
