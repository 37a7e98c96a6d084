// DIB sections: layout, memory DCs, pixel access and copies between DIBs.
#include <gtest/gtest.h>

#include "dib_helpers.h"
#include "platform/device.h"

namespace {

class DibSection : public ::testing::Test {
 protected:
  platform::Device device{platform::DeviceConfig{}};
};

TEST_F(DibSection, RowsAreBottomUpAndPaddedToFourBytes) {
  test::Dib dib(5, 3, {test::Quad(0, 0, 0), test::Quad(255, 0, 0)});
  ASSERT_NE(dib.bits, nullptr);
  // The top-left pixel lives at the start of the last stored row.
  EXPECT_EQ(SetPixel(dib.dc, 0, 0, RGB(250, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(dib.bits[2 * 8 + 0], 1);
  dib.bits[0 * 8 + 4] = 1;  // first stored row = bottom row, x = 4
  EXPECT_EQ(GetPixel(dib.dc, 4, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dib.dc, 5, 0), CLR_INVALID);

  BITMAP info{};
  EXPECT_GT(GetObjectW(dib.bitmap, 24, &info), 0);
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmWidthBytes, 8);
}

TEST_F(DibSection, CopyBetweenDibsMatchesTheDestinationTable) {
  test::Dib from(4, 2, {test::Quad(0, 0, 0), test::Quad(250, 10, 10), test::Quad(0, 0, 250)});
  test::Dib to(4, 2, {test::Quad(0, 0, 255), test::Quad(255, 0, 0), test::Quad(0, 0, 0)});
  from.At(0, 0) = 1;
  from.At(1, 0) = 2;
  from.At(2, 1) = 0;
  ASSERT_TRUE(BitBlt(to.dc, 0, 0, 4, 2, from.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(to.At(0, 0), 1);  // red goes to the destination's red
  EXPECT_EQ(to.At(1, 0), 0);  // blue to its blue
  EXPECT_EQ(to.At(2, 1), 2);  // black to its black
}

TEST_F(DibSection, BlitIsClippedToBothBitmaps) {
  test::Dib from(4, 4, {test::Quad(0, 0, 0), test::Quad(255, 255, 255)});
  test::Dib to(4, 4, {test::Quad(0, 0, 0), test::Quad(255, 255, 255)});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) from.At(x, y) = 1;
  ASSERT_TRUE(BitBlt(to.dc, 2, -1, 10, 10, from.dc, 0, 0, SRCCOPY));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(to.At(x, y), x >= 2 && y <= 2 ? 1 : 0) << x << "," << y;
  }
}

TEST_F(DibSection, ABitmapInADcCannotBeDeleted) {
  test::Dib dib(2, 2, {test::Quad(0, 0, 0)});
  EXPECT_FALSE(DeleteObject(dib.bitmap));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, dib.bitmap), nullptr);  // already in dib.dc
  DeleteDC(other);
}

TEST_F(DibSection, FillRectUsesTheNearestTableColour) {
  test::Dib dib(4, 2, {test::Quad(0, 0, 0), test::Quad(250, 250, 250)});
  RECT r{1, 0, 3, 1};
  EXPECT_EQ(FillRect(dib.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_EQ(dib.At(0, 0), 0);
  EXPECT_EQ(dib.At(1, 0), 1);
  EXPECT_EQ(dib.At(2, 0), 1);
  EXPECT_EQ(dib.At(3, 0), 0);
  EXPECT_EQ(dib.At(1, 1), 0);
}

}  // namespace
