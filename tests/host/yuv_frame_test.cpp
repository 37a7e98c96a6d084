#include "host/outputs/yuv_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Yuv {
  int y, u, v;
};

TEST(YuvFrame, BroadcastValuesOfThePrimaries) {
  struct Case {
    std::uint32_t rgb;
    Yuv expected;  // BT.601 studio range, as video references list them
  };
  for (const Case& c : std::vector<Case>{{0x000000, {16, 128, 128}},
                                         {0xFFFFFF, {235, 128, 128}},
                                         {0x808080, {126, 128, 128}},
                                         {0xFF0000, {81, 90, 240}},
                                         {0x00FF00, {145, 54, 34}},
                                         {0x0000FF, {41, 240, 110}}}) {
    SCOPED_TRACE(c.rgb);
    std::vector<std::uint32_t> screen(4, c.rgb);
    std::vector<std::uint8_t> out(host::Yuv420Size(2, 2));
    ASSERT_EQ(out.size(), 6u);
    host::ToYuv420(screen.data(), 2, 2, out.data());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.expected.y);
    EXPECT_EQ(out[4], c.expected.u);
    EXPECT_EQ(out[5], c.expected.v);
  }
}

// Each U and V is the mean of its 2 x 2 block; an odd last column and row
// pair with themselves.
TEST(YuvFrame, ChromaOfEachBlockInPlanarOrder) {
  const std::uint32_t k = 0x000000, w = 0xFFFFFF, r = 0xFF0000, b = 0x0000FF;
  // 3 x 3: blocks {k w / w k}, {r / r}, {b b}, {w}.
  const std::vector<std::uint32_t> screen = {k, w, r,  //
                                             w, k, r,  //
                                             b, b, w};
  std::vector<std::uint8_t> out(host::Yuv420Size(3, 3));
  ASSERT_EQ(out.size(), 9u + 4u + 4u);
  host::ToYuv420(screen.data(), 3, 3, out.data());
  const std::vector<std::uint8_t> luma(out.begin(), out.begin() + 9);
  EXPECT_EQ(luma, (std::vector<std::uint8_t>{16, 235, 81, 235, 16, 81, 41, 41, 235}));
  const std::vector<std::uint8_t> u(out.begin() + 9, out.begin() + 13);
  const std::vector<std::uint8_t> v(out.begin() + 13, out.end());
  EXPECT_EQ(u, (std::vector<std::uint8_t>{128, 90, 240, 128}));
  EXPECT_EQ(v, (std::vector<std::uint8_t>{128, 240, 110, 128}));
}

}  // namespace
