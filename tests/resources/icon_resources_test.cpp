// Icon group 1 and its images, in the layout of icon resources.
#include <gtest/gtest.h>

#include "embedded_resources.h"
#include "files/little_endian.h"

namespace resources_test {
namespace {

// Group "#14" id 1 is a 6-byte header of reserved 0, type 1 and count 2, followed by one 14-byte
// entry per image.
TEST(IconTest, GroupListsA32And16PixelImageOf256ColoursThatExist) {
  const auto group = Find("#14", 1);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->size(), 6u + 2 * 14);
  EXPECT_EQ(files::Get16(*group, 0), 0u);
  EXPECT_EQ(files::Get16(*group, 2), 1u);
  EXPECT_EQ(files::Get16(*group, 4), 2u);
  const std::uint32_t sizes[] = {32, 16};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(sizes[i]);
    // Entry i starts at 6 + 14 * i: width and height bytes, colour count (0 means 256), reserved,
    // planes, bit count, byte size at +8 and image id at +12.
    const std::size_t at = 6 + 14 * i;
    EXPECT_EQ((*group)[at], sizes[i]);
    EXPECT_EQ((*group)[at + 1], sizes[i]);
    EXPECT_EQ((*group)[at + 2], 0);  // 256 colours
    EXPECT_EQ((*group)[at + 3], 0);
    EXPECT_EQ(files::Get16(*group, at + 4), 1u);
    EXPECT_EQ(files::Get16(*group, at + 6), 8u);
    const auto image = Find("#3", static_cast<int>(files::Get16(*group, at + 12)));
    ASSERT_TRUE(image);
    // The byte size stored in the group must equal the size of the "#3" resource that the entry
    // names.
    EXPECT_EQ(files::Get32(*group, at + 8), image->size());

    // 40-byte header with doubled height, 256 colours, colour rows, mask rows.
    const std::uint32_t w = sizes[i];
    // Mask rows hold 1 bit per pixel, padded to 4 bytes: both 32 and 16 pixels give 4 bytes.
    const std::uint32_t maskStride = (w + 31) / 32 * 4;
    // For w = 32 this is 40 + 1024 + 1024 + 128 = 2216 bytes; for w = 16 it is 40 + 1024 + 256 +
    // 64 = 1384.
    EXPECT_EQ(image->size(), 40 + 256 * 4 + w * w + maskStride * w);
    EXPECT_EQ(files::Get32(*image, 0), 40u);
    EXPECT_EQ(files::Get32(*image, 4), w);
    // The header height counts the colour rows and the mask rows together, hence 2 * w.
    EXPECT_EQ(files::Get32(*image, 8), 2 * w);
    EXPECT_EQ(files::Get16(*image, 12), 1u);
    EXPECT_EQ(files::Get16(*image, 14), 8u);
    EXPECT_EQ(files::Get32(*image, 16), 0u);

    // Corners are see-through, the middle is drawn.
    const std::size_t mask = 40 + 256 * 4 + w * w;
    auto transparent = [&](std::uint32_t x, std::uint32_t yFromBottom) {
      // Mask bits run from the most significant bit first, rows are stored bottom-up, and a set
      // bit means see-through.
      return ((*image)[mask + yFromBottom * maskStride + x / 8] >> (7 - x % 8) & 1) == 1;
    };
    EXPECT_TRUE(transparent(0, 0));
    EXPECT_TRUE(transparent(w - 1, w - 1));
    EXPECT_FALSE(transparent(w / 2, w / 2));
  }
}

}  // namespace
}  // namespace resources_test
