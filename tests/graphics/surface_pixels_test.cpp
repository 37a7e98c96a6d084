/*
 * Checks the layout of 8-bit surfaces, with rows padded to a multiple of four bytes and the bottom
 * row stored first. Also checks that pixel reads, writes and key setting ignore coordinates
 * outside the surface.
 */
#include <gtest/gtest.h>

#include "graphics/surface.h"
#include "plain_back_buffer.h"

namespace {

TEST(SurfaceLayout, StrideRoundsUpToWholeWords) {
  const std::pair<int, int> cases[] = {{1, 4}, {4, 4}, {13, 16}, {80, 80}, {639, 640}, {640, 640}};
  for (const auto& [width, stride] : cases) EXPECT_EQ(SurfaceStride(width), stride) << width;
}

TEST(SurfaceLayout, RowsAreStoredBottomUp) {
  PlainSurface s(13, 13);
  const std::uint8_t* base = s.Memory().data();
  // With a stride of 16 and 13 rows, row 0 sits last at 12 * 16 = 192, row 12 sits first at 0, and
  // row 11 at 16.
  EXPECT_EQ(SurfacePixelAddress(s.Get(), 0, 0), base + 192);
  EXPECT_EQ(SurfacePixelAddress(s.Get(), 12, 12), base + 12);
  EXPECT_EQ(SurfacePixelAddress(s.Get(), 3, 11), base + 16 + 3);
}

TEST(SurfacePixels, ReadAndWriteInsideAndOutside) {
  PlainSurface s(13, 5, 0x44);
  PutSurfacePixel(s.Get(), 12, 4, 0x1FE);  // low byte only
  EXPECT_EQ(GetSurfacePixel(s.Get(), 12, 4), 0xFE);
  EXPECT_EQ(s.At(12, 4), 0xFE);
  const std::pair<int, int> outside[] = {{13, 0}, {-1, 0}, {0, 5}, {0, -1}};
  for (const auto& [x, y] : outside) {
    PutSurfacePixel(s.Get(), x, y, 0x99);
    // Writes outside the surface are dropped, and reads outside it give 0.
    EXPECT_EQ(GetSurfacePixel(s.Get(), x, y), 0) << x << "," << y;
  }
  // Neither the row padding nor a neighbouring row took the outside writes.
  for (std::uint8_t byte : s.Memory()) EXPECT_NE(byte, 0x99);
}

TEST(SurfaceKey, TakesThePixelOrZeroOutside) {
  PlainSurface s(13, 5, 0x44);
  s.At(2, 3) = 255;
  EXPECT_EQ(SetSurfaceKey(s.Get(), 2, 3), 255);
  EXPECT_EQ(s->key, 255);
  EXPECT_EQ(SetSurfaceKey(s.Get(), 13, 0), 0);
  EXPECT_EQ(s->key, 0);
}

}  // namespace
