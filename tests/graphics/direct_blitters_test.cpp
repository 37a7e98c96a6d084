/*
 * Tests the direct blitters that copy back buffer pixels into packed video memory at 8, 4 or 2
 * bits per pixel. Each test builds a back buffer and a PlainVideoMemory, whose constructor points
 * Graphics.screen at a plain vector and installs a grey table that keeps each index's low bits,
 * then calls a blitter and reads the bytes back. A parameterised test compares all of memory with
 * a model built by PutPixel; the other tests pin down nibble order, partial bytes and grey values
 * by hand.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "direct_output_fixture.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"

namespace {

// Back buffer pixel (x, y) holds an index whose low bits differ from its
// neighbours', so a misplaced pixel shows.
void FillBack(PlainBackBuffer& back) {
  for (int y = 0; y < 240; ++y) {
    // Stepping by 5 along x makes the low two and four bits of neighbours differ: x 0..3 on row 0
    // give 1, 6, 11, 16.
    for (int x = 0; x < 640; ++x) back.At(x, y) = static_cast<std::uint8_t>(x * 5 + y * 3 + 1);
  }
}

struct RectCase {
  int bitsPerPixel;
  int x, y, width, height;
};

void PrintTo(const RectCase& c, std::ostream* out) {
  *out << c.bitsPerPixel << " bpp (" << c.x << ", " << c.y << ") " << c.width << "x" << c.height;
}

// Builds gtest instance names such as 4bpp_x3_y0_w2_h1.
std::string Name(const ::testing::TestParamInfo<RectCase>& info) {
  const RectCase& c = info.param;
  return std::to_string(c.bitsPerPixel) + "bpp_x" + std::to_string(c.x) + "_y" +
         std::to_string(c.y) + "_w" + std::to_string(c.width) + "_h" + std::to_string(c.height);
}

class DirectBlit : public ::testing::TestWithParam<RectCase> {};

// Compares all of video memory with a pixel-by-pixel model: the rectangle's
// pixels change, every other bit (also inside shared bytes) keeps its value.
TEST_P(DirectBlit, WritesExactlyTheRectangleInTheVideoLayout) {
  const RectCase& c = GetParam();
  PlainBackBuffer back(640, 240);
  FillBack(back);
  PlainVideoMemory video(c.bitsPerPixel, 0x5A);
  std::vector<std::uint8_t> expected = video.Memory();
  for (int y = c.y; y < c.y + c.height; ++y) {
    for (int x = c.x; x < c.x + c.width; ++x) {
      const int index = back.At(x, y);
      // Eight-bit memory takes the index itself; at 4 and 2 bits the grey table translates it,
      // here to index & 15 or index & 3.
      const int value = c.bitsPerPixel == 8 ? index : Graphics.greyTable[index];
      PlainVideoMemory::PutPixel(expected, c.bitsPerPixel, x, y, value);
    }
  }
  // Source and destination coordinates are the same, so the rectangle lands where the model put
  // it.
  Graphics.screen.blitter(c.x, c.y, c.width, c.height, Graphics.backBuffer, c.x, c.y);
  ASSERT_EQ(video.Memory().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(video.Memory()[i], expected[i]) << "byte " << i;
  }
}

// Cases cover starts in the middle of a byte, widths that end mid-byte, single pixels in the last
// corner and the whole screen at each depth.
INSTANTIATE_TEST_SUITE_P(Rectangles, DirectBlit,
                         ::testing::Values(RectCase{4, 3, 0, 2, 1}, RectCase{4, 0, 0, 1, 1},
                                           RectCase{4, 1, 0, 1, 2}, RectCase{4, 1, 2, 6, 3},
                                           RectCase{4, 0, 0, 640, 240}, RectCase{4, 639, 239, 1, 1},
                                           RectCase{2, 1, 0, 2, 1}, RectCase{2, 0, 0, 6, 1},
                                           RectCase{2, 3, 4, 1, 2}, RectCase{2, 2, 1, 9, 3},
                                           RectCase{2, 1, 0, 3, 1}, RectCase{2, 4, 0, 4, 1},
                                           RectCase{2, 0, 0, 640, 240}, RectCase{2, 637, 239, 3, 1},
                                           RectCase{8, 5, 7, 3, 2}, RectCase{8, 0, 0, 640, 240}),
                         Name);

TEST(DirectBlit4, OddStartFillsLowNibbleThenHighNibble) {
  PlainBackBuffer back(640, 240);
  back.At(3, 0) = 0x07;
  back.At(4, 0) = 0x09;
  PlainVideoMemory video(4, 0xAB);
  // Pixel 3 is the second half of byte 1 and pixel 4 the first half of byte 2, so byte 1 turns
  // 0xAB into 0xA7, byte 2 turns it into 0x9B, and bytes 0 and 3 stay.
  BlitDirect4(3, 0, 2, 1, Graphics.backBuffer, 3, 0);
  EXPECT_EQ(video.Memory()[0], 0xAB);
  EXPECT_EQ(video.Memory()[1], 0xA7);
  EXPECT_EQ(video.Memory()[2], 0x9B);
  EXPECT_EQ(video.Memory()[3], 0xAB);
}

TEST(DirectBlit2, PartialBytesKeepTheirOtherPositions) {
  struct Case {
    int x, width;
    std::uint8_t byte0, byte1;
  };
  // Video memory starts as all ones; source pixels 0..5 have grey 0.
  const Case cases[] = {{1, 2, 0xC3, 0xFF}, {0, 6, 0x00, 0x0F}, {2, 1, 0xF3, 0xFF}};
  // Worked: x 1, width 2 clears bits 5..2 of byte 0, turning 0xFF into 0xC3; x 0, width 6 clears
  // all of byte 0 and the top four bits of byte 1, giving 0x0F; byte 2 is never reached.
  for (const Case& c : cases) {
    // 0x40 & 3 is 0, so every pixel's grey is 0 under the fixture's table.
    PlainBackBuffer back(640, 240, 0x40);
    PlainVideoMemory video(2, 0xFF);
    BlitDirect2(c.x, 0, c.width, 1, Graphics.backBuffer, c.x, 0);
    EXPECT_EQ(video.Memory()[0], c.byte0) << c.x << "," << c.width;
    EXPECT_EQ(video.Memory()[1], c.byte1) << c.x << "," << c.width;
    EXPECT_EQ(video.Memory()[2], 0xFF);
  }
}

TEST(DirectBlit2, GreyTableOfTheThreeThreeTwoPaletteAtTwoBits) {
  PlainBackBuffer back(640, 240);
  back.At(0, 0) = 0x49;
  back.At(1, 0) = 0xE0;
  back.At(2, 0) = 0x00;
  back.At(3, 0) = 0xFF;
  PlainVideoMemory video(2, 0xFF);
  // Grey levels 127, 134, 0 and 255 of those entries, shifted by 6.
  Graphics.greyTable[0x49] = 1;
  Graphics.greyTable[0xE0] = 2;
  Graphics.greyTable[0x00] = 0;
  Graphics.greyTable[0xFF] = 3;
  BlitDirect2(0, 0, 4, 1, Graphics.backBuffer, 0, 0);
  // Leftmost pixel in the top bits: greys 1, 2, 0 and 3 pack as 01 10 00 11.
  EXPECT_EQ(video.Memory()[0], 0b01'10'00'11);
}

}  // namespace
