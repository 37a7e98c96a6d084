// The wanderers' straight-line motion and wrap; pure arithmetic.
#include <gtest/gtest.h>

#include <cstdint>

#include "demo/fixed_math.h"
#include "demo/sprite.h"
#include "demo/sprite_scene.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "words/app_words.h"

namespace {

// The margin is 40 on both sides: -40 and extent + 40 are kept, and any step past one lands
// exactly on the other, however far past; -90 in 240 becomes 280.
TEST(WanderWrap, PastEitherMarginReappearsAtTheOther) {
  struct Case {
    std::int32_t v, extent, expected;
  };
  const Case cases[] = {
      {-40, 640, -40}, {-41, 640, 680}, {680, 640, 680}, {681, 640, -40}, {0, 640, 0},
      {-40, 240, -40}, {-41, 240, 280}, {280, 240, 280}, {281, 240, -40}, {-90, 240, 280},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapWander(c.v, c.extent), c.expected) << c.v << " in " << c.extent;
  }
}

class WandererTest : public ::testing::Test {
 protected:
  // Built once for the suite, before any wanderer moves along an angle.
  static void SetUpTestSuite() { BuildTrigTables(); }
  // These extents set the wrap limits to -40..680 across and -40..280 down.
  void SetUp() override {
    Graphics.screen.width = 640;
    Graphics.screen.height = 240;
  }
};

TEST_F(WandererTest, StepsTenPixelsAlongItsAngleAndWrapsInTheSameFrame) {
  struct Case {
    std::int32_t motion, x, y, expectedX, expectedY;
  };
  // Motion is an angle in degrees and each move is one step of 10; from -32 at 180 degrees the
  // rounded step of 9 reaches -41, past the margin, so x wraps to 680 in the same call.
  const Case cases[] = {
      {3, 100, 100, 110, 101},  // MoveByAngle rounds each axis on its own
      {180, -31, 50, -40, 50},  // 180 degrees moves 9: reaches the margin, no wrap
      {180, -32, 50, 680, 50},   {0, 670, 50, 680, 50},   {0, 671, 50, -40, 50},
      {90, 10, 271, 10, -40},    {270, 10, -31, 10, -40}, {270, 10, -32, 10, 280},
      {223, -35, -35, 680, 280},  // both axes wrap at once
  };
  Sprite sprite{};
  for (const auto& c : cases) {
    sprite.x = c.x;
    sprite.y = c.y;
    sprite.motion = c.motion;
    MoveWanderer(&sprite);
    EXPECT_EQ(sprite.x, c.expectedX) << c.motion << " from " << c.x << "," << c.y;
    EXPECT_EQ(sprite.y, c.expectedY) << c.motion << " from " << c.x << "," << c.y;
    // The position before the move is kept, and the angle never changes.
    EXPECT_EQ(sprite.previousX, c.x);
    EXPECT_EQ(sprite.previousY, c.y);
    EXPECT_EQ(sprite.motion, c.motion);
  }
}

}  // namespace
