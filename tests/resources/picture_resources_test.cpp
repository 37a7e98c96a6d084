// Every picture the program loads: present, in the container and format the
// loader reads, with its size and colour count, and with the content rules the
// scenes depend on.
#include <gtest/gtest.h>

#include <set>

#include "embedded_resources.h"
#include "files/little_endian.h"
#include "palette_332.h"

namespace resources_test {
namespace {

// One expected picture: its resource id, its pixel size, and the colour count its header stores.
struct PictureCase {
  int id;
  int width, height;
  std::uint32_t colourCount;  // biClrUsed; 0 means a 256-entry table
};

// Ids 1001 to 1006 store a shorter colour table, and the others store all 256 entries.
constexpr PictureCase kPictures[] = {
    {1, 224, 129, 0},     {100, 80, 240, 0},    {1000, 640, 240, 0},   {1001, 640, 240, 89},
    {1002, 640, 240, 36}, {1003, 640, 240, 47}, {1004, 640, 240, 126}, {1005, 640, 240, 52},
    {1006, 640, 240, 76}, {2000, 160, 42, 0},   {2001, 720, 30, 0},    {2002, 200, 200, 0},
    {2003, 13, 13, 0},
};

class PictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, IsAnUncompressedBottomUpEightBitBmpOfTheExpectedSize) {
  const PictureCase& c = GetParam();
  const auto picture = LoadPicture(c.id);
  ASSERT_TRUE(picture);
  const std::span<const std::uint8_t> file = picture->file;
  const std::size_t colours = c.colourCount == 0 ? 256 : c.colourCount;
  // Rows are padded up to a multiple of 4 bytes. For id 2003, width 13 gives a stride of 16, so
  // the file is 54 + 1024 + 16 * 13 = 1286 bytes.
  const std::size_t stride = (static_cast<std::size_t>(c.width) + 3) / 4 * 4;
  const std::size_t expectedLength = 54 + 4 * colours + stride * static_cast<std::size_t>(c.height);

  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(picture->sizeWord, expectedLength);
  // The header offsets read are: 2 for the file size, 10 for the pixel data offset, 14 for an info
  // header size of 40, 18 and 22 for width and a positive height meaning bottom-up rows, 28 for 8
  // bits per pixel, 30 for no compression, and 46 for the colour count.
  EXPECT_EQ(files::Get32(file, 2), expectedLength);
  EXPECT_EQ(files::Get32(file, 10), 54 + 4 * colours);
  EXPECT_EQ(files::Get32(file, 14), 40u);
  EXPECT_EQ(files::Get32(file, 18), static_cast<std::uint32_t>(c.width));
  EXPECT_EQ(files::Get32(file, 22), static_cast<std::uint32_t>(c.height));
  EXPECT_EQ(files::Get16(file, 28), 8u);
  EXPECT_EQ(files::Get32(file, 30), 0u);
  EXPECT_EQ(files::Get32(file, 46), c.colourCount);
  // Every pixel, padding included, names an entry of the table.
  for (std::size_t k = 54 + 4 * colours; k < file.size(); ++k) {
    // An ASSERT here stops the scan at the first bad byte instead of reporting every byte after
    // it.
    ASSERT_LT(file[k], colours) << "byte " << k;
  }
}

// Each instance is named after its id, such as Id1000.
INSTANTIATE_TEST_SUITE_P(EveryPicture, PictureTest, testing::ValuesIn(kPictures),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

// An equal count of used indices and table entries means every entry appears in the pixels. This
// relies on the format test bounding each index below the table size.
TEST(BackgroundTest, EveryTableEntryIsADistinctColourThatThePictureUses) {
  for (int id = 1001; id <= 1006; ++id) {
    SCOPED_TRACE(id);
    const auto picture = LoadPicture(id);
    ASSERT_TRUE(picture);
    const auto& image = picture->image;
    const std::set<std::uint32_t> distinct(image.colours.begin(), image.colours.end());
    EXPECT_EQ(distinct.size(), image.colours.size());
    const std::set<std::uint8_t> used(image.pixels.begin(), image.pixels.end());
    EXPECT_EQ(used.size(), image.colours.size());
  }
}

TEST(BackgroundTest, BackgroundsAreDistinctPictures) {
  // Whole files are compared, so any two identical backgrounds among the seven ids collapse in the
  // set and the count falls below 7.
  std::set<std::vector<std::uint8_t>> files;
  for (int id = 1000; id <= 1006; ++id) {
    const auto picture = LoadPicture(id);
    ASSERT_TRUE(picture);
    files.insert(picture->file);
  }
  EXPECT_EQ(files.size(), 7u);
}

TEST(BackgroundTest, FirePictureIsDarkAroundTheFlames) {
  const auto picture = LoadPicture(1005);
  ASSERT_TRUE(picture);
  const auto& image = picture->image;
  // A frame a few pixels wide around the flame block x 120-519, y 110-209.
  auto dark = [&](int x, int y) {
    // A pixel is dark when its colour, mapped to a device index and back through Palette332Entry,
    // has a channel sum of at most 96.
    const PALETTEENTRY e = Palette332Entry(DeviceIndex(image.colours[image.at(x, y)]));
    return e.peRed + e.peGreen + e.peBlue <= 96;
  };
  int checked = 0, darkCount = 0;
  // The scan covers x 114 to 525 and y 104 to 215 and skips the flame block, so 412 * 112 - 400 *
  // 100 = 6144 pixels are checked.
  for (int y = 104; y < 216; ++y) {
    for (int x = 114; x < 526; ++x) {
      const bool inside = x >= 120 && x < 520 && y >= 110 && y < 210;
      if (inside) continue;
      ++checked;
      darkCount += dark(x, y);
    }
  }
  // Integer products avoid division. With 6144 pixels checked, at least 5837 must be dark.
  EXPECT_GE(darkCount * 100, checked * 95) << darkCount << " of " << checked;
}

// A picture made of equal-width cells placed side by side.
struct StripCase {
  int id;
  int cellWidth, cells;
};

// Id 2000 is 160 wide, giving 4 cells of 40; 2001 is 720 wide, giving 24 cells of 30; 2003 is a
// single 13-pixel cell.
constexpr StripCase kStrips[] = {{2000, 40, 4}, {2001, 30, 24}, {2003, 13, 1}};

class KeyedPictureTest : public testing::TestWithParam<StripCase> {};

// The key is the device colour of pixel (0, 0); every cell has it in its
// corners and a drawn shape inside, and no two neighbouring cells match.
TEST_P(KeyedPictureTest, CellsShowAShapeOnTheKeyColour) {
  const StripCase& c = GetParam();
  const auto picture = LoadPicture(c.id);
  ASSERT_TRUE(picture);
  const auto& image = picture->image;
  // Colours are compared by device index, so two table entries that map to the same device colour
  // count as the same colour.
  auto device = [&](int x, int y) { return DeviceIndex(image.colours[image.at(x, y)]); };
  const int key = device(0, 0);
  for (int cell = 0; cell < c.cells; ++cell) {
    SCOPED_TRACE(cell);
    const int left = cell * c.cellWidth, right = left + c.cellWidth - 1, bottom = image.height - 1;
    EXPECT_EQ(device(left, 0), key);
    EXPECT_EQ(device(right, 0), key);
    EXPECT_EQ(device(left, bottom), key);
    EXPECT_EQ(device(right, bottom), key);
    int shape = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = left; x <= right; ++x) shape += device(x, y) != key;
    }
    // For a 40 by 42 cell, more than 420 pixels must differ from the key.
    EXPECT_GT(shape * 4, c.cellWidth * image.height) << "less than a quarter of the cell drawn";
    if (cell > 0) {
      bool differs = false;
      for (int y = 0; y < image.height && !differs; ++y) {
        for (int x = left; x <= right && !differs; ++x) {
          // Raw table indices are compared here, not device colours, against the same position one
          // cell to the left.
          differs = image.at(x, y) != image.at(x - c.cellWidth, y);
        }
      }
      EXPECT_TRUE(differs) << "same as the cell before";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sprites, KeyedPictureTest, testing::ValuesIn(kStrips),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

TEST(WipeMaskTest, BlackAndWhiteWithAWhiteShareRisingAcrossTheColumns) {
  const auto picture = LoadPicture(100);
  ASSERT_TRUE(picture);
  const auto& image = picture->image;
  // Holds the count of white pixels in each of the 80 columns.
  std::vector<int> white(80, 0);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 80; ++x) {
      const std::uint32_t colour = image.colours[image.at(x, y)];
      ASSERT_TRUE(colour == 0x000000 || colour == 0xFFFFFF) << x << "," << y;
      // Black must load as palette index 0, white as anything else.
      ASSERT_EQ(DeviceIndex(colour) == 0, colour == 0x000000);
      white[static_cast<std::size_t>(x)] += colour != 0;
    }
  }
  // Columns 0 to 7 must be all black and columns 75 to 79 all white. From column 9 on, counts must
  // never fall, while column 8 is checked only through its anchor.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(white[static_cast<std::size_t>(x)], 0) << x;
  for (int x = 75; x < 80; ++x) EXPECT_EQ(white[static_cast<std::size_t>(x)], 240) << x;
  for (int x = 9; x < 80; ++x) {
    EXPECT_GE(white[static_cast<std::size_t>(x)], white[static_cast<std::size_t>(x - 1)]) << x;
  }
  // Each pair is a column and its expected white count, allowed within 8 either way.
  const std::pair<int, int> anchors[] = {{8, 12}, {20, 44}, {40, 123}, {60, 188}, {74, 235}};
  for (auto [column, count] : anchors) {
    EXPECT_NEAR(white[static_cast<std::size_t>(column)], count, 8) << column;
  }
  // Scattered, not banded: no column's white pixels form one solid run.
  for (int x = 10; x < 73; ++x) {
    int runs = 0;
    for (int y = 0; y < 240; ++y) {
      // White means any index other than pixel (0, 0)'s, which holds because column 0 is all
      // black.
      const bool w = image.at(x, y) != image.at(0, 0);
      const bool above = y > 0 && image.at(x, y - 1) != image.at(0, 0);
      // A run starts at each white pixel whose upper neighbour is not white.
      runs += w && !above;
    }
    EXPECT_GT(runs, 4) << x;
  }
}

}  // namespace
}  // namespace resources_test
