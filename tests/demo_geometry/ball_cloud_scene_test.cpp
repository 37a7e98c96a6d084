#include "demo/ball_cloud_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "words/app_words.h"

namespace {

class BallCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    Graphics.screen.width = 640;
    Graphics.screen.height = 240;
    Balls = BallsState{};
  }
};

TEST_F(BallCloudTest, UnturnedBallsLandAroundTheScreenCentre) {
  Balls.cloud[0] = {-7680, -7680, 0};
  Balls.cloud[1] = {6144, 6144, 0};
  Balls.cloud[2] = {0, 0, 0};
  Balls.cloud[3] = {-1536, 4608, 0};
  for (int i = 4; i < BallCount; ++i) Balls.cloud[i] = {6144, 6144, 0};
  PlaceBalls(0, 0, 0);
  // All depths are equal here, so the exchange sort keeps reordering; look
  // the balls up by place instead of by index.
  auto has = [](std::int32_t x, std::int32_t y) {
    return std::any_of(Balls.screen, Balls.screen + BallCount,
                       [&](const BallScreenEntry& e) { return e.x == x && e.y == y; });
  };
  EXPECT_TRUE(has(244, 196));  // blitted from (238, 190)
  EXPECT_TRUE(has(381, 59));
  EXPECT_TRUE(has(320, 120));
  // -15.36 pixels rounds to -14 (half added, then truncated toward zero).
  EXPECT_TRUE(has(306, 74));
  for (const auto& e : Balls.screen) EXPECT_EQ(e.depth, 25600);
}

TEST_F(BallCloudTest, SortedNearestFirst) {
  for (int i = 0; i < BallCount; ++i) {
    Balls.cloud[i] = {(i % 10) * 1536 - 7680, ((i * 7) % 10) * 1536 - 7680, 0};
  }
  PlaceBalls(40, 25, 300);
  for (int i = 1; i < BallCount; ++i) {
    EXPECT_LE(Balls.screen[i - 1].depth, Balls.screen[i].depth) << i;
  }
  EXPECT_NE(Balls.screen[0].depth, Balls.screen[BallCount - 1].depth);
}

TEST_F(BallCloudTest, EqualDepthsAreExchangedWheneverCompared) {
  // Unturned, every ball has the same depth; along one line their screen x
  // grows with their number. Exchanging equal depths on every comparison
  // leaves them in reverse order, where a stable sort would keep them.
  for (int i = 0; i < BallCount; ++i) Balls.cloud[i] = {(i - 18) * 1536, 0, 0};
  PlaceBalls(0, 0, 0);
  for (int k = 0; k + 1 < BallCount; ++k) {
    EXPECT_EQ(Balls.screen[k].depth, Balls.screen[k + 1].depth);
    EXPECT_GT(Balls.screen[k].x, Balls.screen[k + 1].x) << k;
  }
}

TEST_F(BallCloudTest, AnglesStepAndRepeatEveryThreeHundredSixtyFrames) {
  StepBallAngles();
  EXPECT_EQ(Balls.angles[0], 3);
  EXPECT_EQ(Balls.angles[1], 3);
  EXPECT_EQ(Balls.angles[2], 359);
  StepBallAngles();
  EXPECT_EQ(Balls.angles[0], 6);
  EXPECT_EQ(Balls.angles[2], 357);
  for (int frame = 3; frame <= 120; ++frame) StepBallAngles();
  EXPECT_EQ(Balls.angles[0], 0);  // 357 + 3 reaches 360
  const std::int32_t start[3] = {Balls.angles[0], Balls.angles[1], Balls.angles[2]};
  for (int frame = 0; frame < 360; ++frame) {
    StepBallAngles();
    ASSERT_EQ(Balls.angles[2] % 2, 1);
    ASSERT_LT(Balls.angles[0], 360);
  }
  EXPECT_EQ(Balls.angles[0], start[0]);
  EXPECT_EQ(Balls.angles[1], start[1]);
  EXPECT_EQ(Balls.angles[2], start[2]);
}

// Every grid place under every angle the scene reaches stays in x 202..431
// and y 1..227.
TEST_F(BallCloudTest, CentresStayInBoundsForEveryCloud) {
  std::int32_t minX = 640, maxX = 0, minY = 240, maxY = 0;
  for (int first = 0; first < 100; first += BallCount) {
    for (int i = 0; i < BallCount; ++i) {
      const int place = std::min(first + i, 99);
      Balls.cloud[i] = {(place % 10) * 1536 - 7680, (place / 10) * 1536 - 7680, 0};
    }
    Balls.angles[0] = Balls.angles[1] = Balls.angles[2] = 0;
    for (int frame = 0; frame < 361; ++frame) {
      StepBallAngles();
      PlaceBalls(Balls.angles[0], Balls.angles[1], Balls.angles[2]);
      for (const auto& e : Balls.screen) {
        minX = std::min(minX, e.x);
        maxX = std::max(maxX, e.x);
        minY = std::min(minY, e.y);
        maxY = std::max(maxY, e.y);
      }
    }
  }
  EXPECT_GE(minX, 202);
  EXPECT_LE(maxX, 431);
  EXPECT_GE(minY, 1);
  EXPECT_LE(maxY, 227);
  // The bounds are reached, not merely respected.
  EXPECT_EQ(minX, 202);
  EXPECT_EQ(maxX, 431);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 227);
}

}  // namespace
