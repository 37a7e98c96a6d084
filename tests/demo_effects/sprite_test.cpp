// The sprite module and the flyers' rules on the handheld.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "demo/sprite.h"
#include "demo/sprite_scene.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "scene_test.h"
#include "words/app_words.h"

namespace {

// A strip of four 10 x 12 cells: cell i is 20 + i, with a key-coloured
// (0) left column so that the key's skipping shows.
int Strip(int x, int y) {
  // Column 0 of each 10-wide cell is the key colour 0, other columns give 20 plus the cell number,
  // and row 11 adds 100 so the bottom row can be told apart: (25, 0) gives 22, (15, 11) gives 121
  // and (20, 5) gives 0.
  return x % 10 == 0 ? 0 : 20 + x / 10 + (y == 11 ? 100 : 0);
}

// Each test gets a fresh 40 x 12 strip made from Strip, with the key set, and frees it afterwards.
class SpriteTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    strip_ = PatternSurface(40, 12, Strip);
    ASSERT_NE(strip_, nullptr);
    // This makes the 0 pixels of each cell's first column the key, which drawing must skip, as the
    // check at (100, 55) below shows.
    SetSurfaceKey(strip_, 0, 0);
  }
  void TearDown() override {
    // The strip is freed here, once, after every sprite made from it has been freed by its test.
    FreeSurface(strip_);
    SceneTest::TearDown();
  }
  Surface* strip_ = nullptr;
};

TEST_F(SpriteTest, CreatedRecordHoldsTheStripAndNothingElse) {
  // Four cells of 10 x 12 give a strip width of 4 * 10 = 40.
  Sprite* sprite = CreateSprite(strip_, 10, 12, 4);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->picture, strip_);
  EXPECT_EQ(sprite->cellWidth, 10);
  EXPECT_EQ(sprite->cellHeight, 12);
  EXPECT_EQ(sprite->stripWidth, 40);
  // A bitwise OR of integers is 0 only when every operand is 0, so one check covers all four
  // positions.
  EXPECT_EQ(sprite->x | sprite->y | sprite->previousX | sprite->previousY, 0);
  EXPECT_EQ(sprite->phase | sprite->motion, 0);
  FreeSprite(sprite);
}

TEST_F(SpriteTest, EachStepDrawsOneCellAndWrapsAfterTheLast) {
  Sprite* sprite = CreateSprite(strip_, 10, 12, 4);
  ASSERT_NE(sprite, nullptr);
  SetSpritePosition(sprite, 100, 50);
  // The phase advances by one cell width per step and goes back to 0 after the fourth cell, so six
  // steps visit cells 0, 1, 2, 3, 0, 1.
  const int cells[] = {0, 1, 2, 3, 0, 1};
  for (int cell : cells) {
    FillBack(7);
    // The phase is read before the step, so it is the x offset in the strip of the cell that this
    // step draws.
    EXPECT_EQ(sprite->phase, cell * 10);
    StepSprite(sprite);
    // Column 1 of the top row is the first pixel that is not the key, holding 20 plus the cell
    // number.
    EXPECT_EQ(BackPixel(101, 50), 20 + cell);
    // The last column of row 11 holds 120 plus the cell number, which proves the whole 10 x 12
    // cell was copied.
    EXPECT_EQ(BackPixel(109, 61), 120 + cell);
    EXPECT_EQ(BackPixel(100, 55), 7) << "key pixels never reach the back buffer";
    EXPECT_EQ(BackPixel(110, 55), 7) << "one cell only";
    // This pixel lies one row below the 12-row cell.
    EXPECT_EQ(BackPixel(105, 62), 7);
  }
  FreeSprite(sprite);
}

TEST_F(SpriteTest, PresentsOneBoundingBoxWhenTheRectanglesOverlapAndTwoWhenNot) {
  struct Case {
    std::int32_t fromX, fromY, toX, toY;
    RECT first, second;  // an empty second: one rectangle
  };
  // In the first case the moves of (5, 2) overlap, so one union is presented, 100..115 by 50..64.
  // In the second case the edges only touch at x 110, which gives two rectangles. In the third
  // case the old box is cut at x 640 and the new box at -8 shows only up to x 2.
  const Case cases[] = {
      {100, 50, 105, 52, {100, 50, 115, 64}, {}},
      {100, 50, 110, 50, {100, 50, 110, 62}, {110, 50, 120, 62}},   // touching only
      {635, 100, -8, 100, {635, 100, 640, 112}, {0, 100, 2, 112}},  // wrapped
  };
  for (const auto& c : cases) {
    Sprite* sprite = CreateSprite(strip_, 10, 12, 4);
    ASSERT_NE(sprite, nullptr);
    PaintScreen(0);
    SetSpritePosition(sprite, c.fromX, c.fromY);
    // The second call moves the first position into previousX and previousY, as the next check
    // shows.
    SetSpritePosition(sprite, c.toX, c.toY);
    EXPECT_EQ(sprite->previousX, c.fromX);
    FillBack(9);
    // Both the old and the new rectangle are copied from the back buffer, and the current position
    // then becomes the previous one.
    PresentSprite(dc_, sprite);
    ExpectPresentedOnly({c.first, c.second}, 0);
    EXPECT_EQ(sprite->previousX, c.toX);
    EXPECT_EQ(sprite->previousY, c.toY);
    FreeSprite(sprite);
  }
}

TEST_F(SpriteTest, FlyerKeepsItsHeightOnScreenAndReentersFromTheRight) {
  // The 40 x 42 cell size only sets the flyer's size for these movement checks.
  Sprite* flyer = CreateSprite(strip_, 40, 42, 4);
  ASSERT_NE(flyer, nullptr);
  // lowest is the largest y at which the flyer starts a move in this loop.
  const std::int32_t lowest = Graphics.screen.height - 40;
  // Jitter at both ends of the height range stays inside it.
  for (std::int32_t start : {0, lowest}) {
    // The height jitter is random, so many tries at both ends are needed to show it never leaves
    // the range.
    for (int i = 0; i < 200; ++i) {
      flyer->x = 300;
      flyer->y = start;
      flyer->motion = 3;
      MoveFlyer(flyer);
      // The motion value is the speed to the left: 300 - 3 = 297.
      EXPECT_EQ(flyer->x, 297);
      EXPECT_GE(flyer->y, 0);
      EXPECT_LE(flyer->y, lowest);
      EXPECT_LE(std::abs(flyer->y - start), 2);
    }
  }
  // Exactly -42 is still on its way out; below it the flyer starts again.
  flyer->x = -37;
  flyer->motion = 5;
  MoveFlyer(flyer);
  EXPECT_EQ(flyer->x, -42);
  EXPECT_EQ(flyer->motion, 5);
  bool sawSpeed[12] = {};
  for (int i = 0; i < 400; ++i) {
    // -38 - 5 = -43 is below -42, so the flyer restarts at width + 42 with a new height and speed,
    // while previousX keeps -38.
    flyer->x = -38;
    flyer->motion = 5;
    MoveFlyer(flyer);
    ASSERT_EQ(flyer->x, Graphics.screen.width + 42);
    ASSERT_EQ(flyer->previousX, -38);
    EXPECT_GE(flyer->y, 0);
    // A restarted height is checked against height - 41, one less than the jitter bound above.
    EXPECT_LE(flyer->y, Graphics.screen.height - 41);
    ASSERT_GE(flyer->motion, 2);
    ASSERT_LE(flyer->motion, 11);
    sawSpeed[flyer->motion] = true;
  }
  // 400 restarts have to produce every speed from 2 to 11.
  for (int speed = 2; speed <= 11; ++speed) EXPECT_TRUE(sawSpeed[speed]) << speed;
  FreeSprite(flyer);
}

// Without its pictures, setup leaves every strip and sprite null, and drawing neither touches the
// back buffer nor presents anything.
TEST_F(SpriteTest, WithoutItsPicturesTheSceneMakesNothingAndDrawsNothing) {
  // This handheld holds no pictures 2000 and 2001.
  SpritesSetup();
  EXPECT_EQ(Sprites.wanderStrip, nullptr);
  EXPECT_EQ(Sprites.flyerStrip, nullptr);
  for (const Sprite* sprite : Sprites.wanderSprites) EXPECT_EQ(sprite, nullptr);
  for (const Sprite* sprite : Sprites.flyerSprites) EXPECT_EQ(sprite, nullptr);
  PaintScreen(0);
  FillBack(5);
  SpritesDraw(dc_);
  EXPECT_EQ(BackPixel(320, 120), 5);
  // An empty rectangle list means the screen must still show colour 0 everywhere.
  ExpectPresentedOnly({}, 0);
  SpritesRelease();
}

}  // namespace
