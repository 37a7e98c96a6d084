// The font: glyph sheet 1 and FONTHDR 1, as the font loader and the fire
// scene's lettering read them.
#include <gtest/gtest.h>

#include "embedded_resources.h"
#include "files/little_endian.h"

namespace resources_test {
namespace {

// Each glyph sits in a 14 x 16 cell, but only its first 13 columns may hold ink.
constexpr int kCellWidth = 14, kCellHeight = 16, kAdvance = 13;

TEST(FontHeaderTest, HoldsCellHeightCellWidthAndAnAdvanceOf13ForEveryCode) {
  const auto header = Find("FONTHDR", 1);
  ASSERT_TRUE(header);
  // The header is 258 16-bit words: cell height, cell width, then one advance for each code from 0
  // to 255.
  ASSERT_EQ(header->size(), 258u * 2);
  EXPECT_EQ(files::Get16(*header, 0), 16u);
  EXPECT_EQ(files::Get16(*header, 2), 14u);
  for (std::size_t code = 0; code < 256; ++code) {
    EXPECT_EQ(files::Get16(*header, 4 + 2 * code), 13u) << code;
  }
}

// The sheet has 16 cells per row, so code c sits at cell column c % 16 and cell row c / 16. The
// pixel at (0, 0) is taken as the background key.
class GlyphSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    auto picture = LoadPicture(1);
    ASSERT_TRUE(picture);
    image_ = std::move(picture->image);
    key_ = Device(0, 0);
  }
  // What the loaded sheet holds at (x, y): a device palette index.
  int Device(int x, int y) const { return DeviceIndex(image_.colours[image_.at(x, y)]); }
  // Counts the pixels in columns [fromColumn, toColumn) of the code's cell whose device index
  // differs from the key. For example, 'A' (65) is at cell column 1, row 4, so x starts at 14 and
  // y at 64.
  int InkIn(int code, int fromColumn, int toColumn) const {
    int ink = 0;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = fromColumn; x < toColumn; ++x) {
        ink += Device(code % 16 * kCellWidth + x, code / 16 * kCellHeight + y) != key_;
      }
    }
    return ink;
  }

  art::IndexedImage image_;
  int key_ = 0;
};

TEST_F(GlyphSheetTest, ControlCodesAreEmptyAndPrintableCodesAndTheBoxHaveInk) {
  // Codes 0 to 32, including space, must be blank; codes 33 to 127 need more than 3 ink pixels
  // each.
  for (int code = 0; code < 32; ++code) EXPECT_EQ(InkIn(code, 0, kCellWidth), 0) << code;
  EXPECT_EQ(InkIn(' ', 0, kCellWidth), 0);
  for (int code = 33; code < 128; ++code) EXPECT_GT(InkIn(code, 0, kCellWidth), 3) << code;
}

TEST_F(GlyphSheetTest, InkStaysInsideTheAdvanceAndTheSpareRowIsEmpty) {
  for (int code = 0; code < 128; ++code) {
    // Column 13 is the only spare column in a cell, so any ink there lies past the advance.
    EXPECT_EQ(InkIn(code, kAdvance, kCellWidth), 0) << code;
  }
  // Codes 0 to 127 fill 8 cell rows of 16 pixels, so y = 128 is the first row below them, and it
  // must be all background.
  for (int x = 0; x < image_.width; ++x) EXPECT_EQ(Device(x, 128), key_) << x;
}

TEST_F(GlyphSheetTest, EveryPrintableGlyphIsDifferent) {
  std::vector<std::vector<bool>> cells;
  for (int code = 32; code < 128; ++code) {
    std::vector<bool> cell;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        cell.push_back(Device(code % 16 * kCellWidth + x, code / 16 * kCellHeight + y) != key_);
      }
    }
    // Each printable cell is compared with every earlier one, so the 96 glyphs give 4560
    // comparisons in total.
    for (std::size_t other = 0; other < cells.size(); ++other) {
      EXPECT_NE(cell, cells[other]) << char(code) << " looks like " << char(32 + other);
    }
    cells.push_back(std::move(cell));
  }
}

}  // namespace
}  // namespace resources_test
