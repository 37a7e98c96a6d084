/*
 * Checks the sphere map that the suite builds once, calling BuildTrigTables before BuildSphereMap.
 * The tests cover the fixed constants, the pixel each ring and point pair lands on, the u and v
 * each covered pixel keeps, and the extent of the mask over the SphereWindow square.
 */
#include "demo/sphere_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

class SphereMapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildTrigTables();
    BuildSphereMap();
  }
  // Row-major index into the map's arrays: for example, (95, 46) gives 95 + 46 * SphereWindow.
  static int Cell(std::int32_t x, std::int32_t y) { return x + y * SphereWindow; }
};

TEST_F(SphereMapTest, ConstantsInFixed) {
  EXPECT_EQ(SphereRadius, 50585);
  EXPECT_EQ(SphereCentre, 97280);
  EXPECT_EQ(SphereTilt, 19456);
}

TEST_F(SphereMapTest, RingPointsLandOnTheirPixels) {
  // All 360 points of ring 0 fall on the single pixel (95, 46).
  for (std::int32_t j = 0; j < 360; ++j) {
    const Vec2 top = SphereMapPoint(0, j);
    ASSERT_EQ(top.x, 95) << j;
    ASSERT_EQ(top.y, 46) << j;
  }
  const std::int32_t cases[][4] = {
      {90, 0, 95, 114}, {90, 90, 144, 95}, {90, 180, 95, 76}, {90, 270, 46, 95}, {179, 0, 95, 145},
  };
  for (const auto& c : cases) {
    const Vec2 p = SphereMapPoint(c[0], c[1]);
    EXPECT_EQ(p.x, c[2]) << "ring " << c[0] << " point " << c[1];
    EXPECT_EQ(p.y, c[3]) << "ring " << c[0] << " point " << c[1];
  }
}

TEST_F(SphereMapTest, LastPointWinsEachPixel) {
  struct Case {
    std::int32_t x, y, u, v;
  };
  // Each row gives the pixel, then the u and v that pixel must hold once the whole map is built.
  const Case cases[] = {{95, 46, 179, 44}, {144, 95, 4, 94}, {46, 95, 98, 94}, {95, 95, 179, 111}};
  for (const auto& c : cases) {
    const int k = Cell(c.x, c.y);
    EXPECT_EQ(Sphere.mask[k], 1) << c.x << "," << c.y;
    EXPECT_EQ(Sphere.u[k], c.u) << c.x << "," << c.y;
    EXPECT_EQ(Sphere.v[k], c.v) << c.x << "," << c.y;
  }
  // The corner pixel lies outside the ball, so its mask stays 0.
  EXPECT_EQ(Sphere.mask[Cell(0, 0)], 0);
}

TEST_F(SphereMapTest, MaskCoversTheBallOnly) {
  int ones = 0;
  // The bounds start past their far ends, so the first covered pixel sets all four.
  std::int32_t minX = SphereWindow, maxX = -1, minY = SphereWindow, maxY = -1;
  for (std::int32_t y = 0; y < SphereWindow; ++y) {
    for (std::int32_t x = 0; x < SphereWindow; ++x) {
      const int m = Sphere.mask[Cell(x, y)];
      ASSERT_LE(m, 1);
      if (m == 0) continue;
      ++ones;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      // No covered pixel holds a v of 180 or more.
      ASSERT_LT(Sphere.v[Cell(x, y)], 180);
    }
  }
  EXPECT_EQ(ones, 8401);
  EXPECT_EQ(minY, 42);
  EXPECT_EQ(maxY, 148);
  EXPECT_EQ(minX, 46);
  EXPECT_EQ(maxX, 144);
}

}  // namespace
