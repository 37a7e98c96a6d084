/*
 * Checks BlitSurface's clipping against a 640 by 240 back buffer, its colour key, and the row
 * copiers it selects from. Each clipping case names the destination rectangle that must change.
 * Every pixel of the buffer is then compared, so both a missed pixel and a stray write fail. The
 * copier tests call CopyRows and CopyRowsKeyed directly and through the RowCopiers table, with
 * separate source and destination strides and with keys at the edges of the byte range.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/draw.h"
#include "graphics/row_copy.h"
#include "plain_back_buffer.h"

namespace {

// Source pixel (x, y) holds a value that names its position, never 0.
void FillNumbered(PlainSurface& s, int width, int height) {
  for (int y = 0; y < height; ++y) {
    // Values run from 1 to 250, so (2,1) holds 1+9=10. They are never 0, so a copied pixel always
    // differs from the untouched buffer.
    for (int x = 0; x < width; ++x) s.At(x, y) = static_cast<std::uint8_t>(1 + (x + 7 * y) % 250);
  }
}

struct BlitCase {
  std::string name;
  int sourceWidth, sourceHeight;
  int dx, dy, width, height, sx, sy;
  // Expected destination rectangle (inclusive left/top, exclusive right/bottom).
  int left, top, right, bottom;
};

void PrintTo(const BlitCase& c, std::ostream* out) {
  *out << c.name;
}

class BlitClipping : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitClipping, CopiesExactlyTheVisiblePartFromTheMatchingSourcePixels) {
  const BlitCase& c = GetParam();
  PlainBackBuffer back(640, 240);
  PlainSurface source(c.sourceWidth, c.sourceHeight);
  FillNumbered(source, c.sourceWidth, c.sourceHeight);
  BlitSurface(c.dx, c.dy, c.width, c.height, source.Get(), c.sx, c.sy);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
      // Destination (x,y) must come from source (sx+x-dx, sy+y-dy). In OneColumnLeft, dx -12
      // leaves only x 0 visible, taken from source column 12.
      const int expected = inside ? source.At(c.sx + x - c.dx, c.sy + y - c.dy) : 0;
      ASSERT_EQ(back.At(x, y), expected) << "at " << x << "," << y;
    }
  }
}

// Clipping also applies to the source: in SourceCutAtBottomEdge, sy 15 leaves 5 of the 20 source
// rows, so y runs from 4 to 8 and x from 3 to 7. Zero or negative sizes draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlitClipping,
    ::testing::Values(
        BlitCase{"Inside", 13, 13, 100, 50, 13, 13, 0, 0, 100, 50, 113, 63},
        BlitCase{"OneColumnLeft", 13, 13, -12, 0, 13, 13, 0, 0, 0, 0, 1, 13},
        BlitCase{"FullyLeft", 13, 13, -13, 0, 13, 13, 0, 0, 0, 0, 0, 0},
        BlitCase{"OneRowAbove", 13, 13, 5, -12, 13, 13, 0, 0, 5, 0, 18, 1},
        BlitCase{"PastRightAndBottom", 13, 13, 630, 235, 13, 13, 0, 0, 630, 235, 640, 240},
        BlitCase{"FullyBelow", 13, 13, 0, 240, 13, 13, 0, 0, 0, 0, 0, 0},
        BlitCase{"SourceCutAtRightEdge", 60, 10, 0, 0, 100, 10, 50, 0, 0, 0, 10, 10},
        BlitCase{"SourceCutAtBottomEdge", 20, 20, 3, 4, 5, 50, 2, 15, 3, 4, 8, 9},
        BlitCase{"SourceOffsetAndNegativeDestination", 40, 30, -3, -2, 10, 8, 5, 6, 0, 0, 7, 6},
        BlitCase{"ZeroWidth", 13, 13, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0},
        BlitCase{"NegativeHeight", 13, 13, 0, 0, 13, -1, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(BlitKey, KeyedBlitSkipsExactlyTheKeyValue) {
  struct Case {
    std::uint16_t key;
    std::uint8_t expectedWhereSourceIs255;
  };
  // The back buffer is filled with 0x11. With NoKey a source 255 is drawn; with key 255 the 0x11
  // shows through instead, while 0 and 254 are drawn either way.
  for (const Case c : {Case{NoKey, 255}, Case{255, 0x11}}) {
    PlainBackBuffer back(640, 240, 0x11);
    PlainSurface source(4, 2);
    const std::uint8_t row0[4] = {255, 3, 255, 0};
    const std::uint8_t row1[4] = {7, 255, 254, 255};
    for (int x = 0; x < 4; ++x) {
      source.At(x, 0) = row0[x];
      source.At(x, 1) = row1[x];
    }
    source->key = c.key;
    BlitSurface(2, 1, 4, 2, source.Get(), 0, 0);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        const std::uint8_t s = source.At(x, y);
        const std::uint8_t expected = s == 255 ? c.expectedWhereSourceIs255 : s;
        EXPECT_EQ(back.At(2 + x, 1 + y), expected) << "key " << c.key << " at " << x << "," << y;
      }
    }
    // These two pixels lie just left and just right of the drawn 4 by 2 block at (2,1).
    EXPECT_EQ(back.At(1, 1), 0x11);
    EXPECT_EQ(back.At(6, 2), 0x11);
  }
}

TEST(BlitKey, NullSourceDrawsNothing) {
  PlainBackBuffer back(16, 4, 9);
  BlitSurface(0, 0, 16, 4, nullptr, 0, 0);
  // All 64 pixels must still hold 9.
  EXPECT_EQ(back.PixelsOf(9).size(), 16u * 4u);
}

TEST(RowCopiers, TableIsIndexedByKeyState) {
  // Index 0 is the keyed copier and index 1 the plain one.
  EXPECT_EQ(RowCopiers[0], &CopyRowsKeyed);
  EXPECT_EQ(RowCopiers[1], &CopyRows);
}

TEST(RowCopiers, AdvanceEachPointerByItsOwnStride) {
  // Source rows of stride 3, destination rows of stride 5.
  const std::uint8_t source[9] = {1, 2, 0, 3, 4, 0, 5, 6, 0};
  for (const RowCopier copy : RowCopiers) {
    std::uint8_t destination[15] = {};
    // The arguments are 2 pixels, 3 rows, destination stride 5, source stride 3 and key 0. The
    // zero in each source row's third byte lies past the width, so neither copier reaches it.
    copy(destination, source, 2, 3, 5, 3, 0);
    const std::uint8_t expected[15] = {1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 6, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(destination, destination + 15),
              std::vector<std::uint8_t>(expected, expected + 15));
  }
}

TEST(RowCopiers, KeyedCopySkipsOnlyTheKeyByteAtEveryPosition) {
  // Rows long enough for whole words and a tail, with values next to each
  // key (one above, one below, high bit flipped) so that any bleed between
  // neighbouring bytes shows.
  constexpr int Pixels = 29;
  constexpr int Rows = 3;
  // These keys sit at both ends of the byte range and on either side of the high bit.
  for (const int key : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
    std::uint8_t source[Rows * 32];
    std::uint8_t destination[Rows * 32];
    for (int i = 0; i < Rows * 32; ++i) {
      // i*5 drops out modulo 5, so pick is i/7 mod 5, and each value comes in a run of seven
      // bytes.
      const int pick = (i * 5 + i / 7) % 5;
      // The cast to a byte wraps the neighbours: for key 0, key-1 becomes 0xFF, and for 0xFF,
      // key+1 becomes 0.
      const int near[5] = {key, key + 1, key - 1, key ^ 0x80, key};
      source[i] = static_cast<std::uint8_t>(near[pick]);
      destination[i] = static_cast<std::uint8_t>(0xC0 + i);
    }
    std::uint8_t expected[Rows * 32];
    for (int i = 0; i < Rows * 32; ++i) {
      // Bytes 29 to 31 of each 32-byte row lie past the width and must keep their destination
      // value.
      const bool inRow = i % 32 < Pixels;
      expected[i] = inRow && source[i] != key ? source[i] : destination[i];
    }
    CopyRowsKeyed(destination, source, Pixels, Rows, 32, 32, static_cast<std::uint16_t>(key));
    EXPECT_EQ(std::vector<std::uint8_t>(destination, destination + Rows * 32),
              std::vector<std::uint8_t>(expected, expected + Rows * 32))
        << "key " << key;
  }
}

}  // namespace
