// Whole frames of the solid, sphere and ball cloud scenes on the handheld:
// what each draws into the back buffer and which rectangle reaches the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "demo/ball_cloud_scene.h"
#include "demo/solid_scene.h"
#include "demo/sphere_scene.h"
#include "graphics/surface.h"
#include "handheld_fixture.h"

namespace {

// Every test starts from the program's initial Solid state, with the corners converted and the
// shades matched.
class SolidFrameTest : public HandheldTest {
 protected:
  void SetUp() override {
    HandheldTest::SetUp();
    Solid = SolidState{};  // as the program starts
    SolidPrepare();
  }
};

TEST_F(SolidFrameTest, FirstFramePresentsTheBandAroundTheSolid) {
  const int shades[16] = {4, 5, 9, 9, 13, 14, 18, 18, 18, 22, 23, 27, 27, 31, 31, 31};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Solid.shadeTable[i], shades[i]) << i;
  SolidDraw(dc_, 0);
  // The drawn x span is 313..328. The presented band is 30 pixels wider on each side, from x 283
  // with width 75, and covers rows 40..159.
  ExpectPresentedOnly(283, 40, 75, 120);
  // Variant 0 draws edges only, so a projected corner has the edge colour.
  EXPECT_EQ(BackPixel(Solid.screenVertices[3].x, Solid.screenVertices[3].y), SolidEdgeColour);
  EXPECT_EQ(Solid.distance, 986);
}

TEST_F(SolidFrameTest, FilledFacesLieInsideThePresentedBand) {
  // After 30 frames, the presented x span follows Solid.box. Every filled pixel must lie at least
  // 30 pixels inside it and within rows 40..159.
  for (int frame = 0; frame < 30; ++frame) SolidDraw(dc_, 2);
  ExpectPresentedOnly(Solid.box.minX, 40, Solid.box.maxX - Solid.box.minX, 120);
  int filled = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      if (BackPixel(x, y) == BackgroundColour) continue;
      ++filled;
      ASSERT_GE(x, Solid.box.minX + 30);
      ASSERT_LE(x, Solid.box.maxX - 30);
      ASSERT_GE(y, 40);
      ASSERT_LT(y, 160);
    }
  }
  EXPECT_GT(filled, 0);
}

// The values run from 1 to 250 and are never 0, so a texel that reads 0 can be told apart.
int TexturePattern(int x, int y) {
  return (x * 7 + y * 13) % 250 + 1;
}

class SphereFrameTest : public HandheldTest {
 protected:
  // Any texture a test assigns is released after that test.
  void TearDown() override {
    SphereRelease();
    HandheldTest::TearDown();
  }
};

TEST_F(SphereFrameTest, SetupCentresTheWindowWithoutPictures) {
  SphereSetup();
  // The 190-pixel window is centred on the screen: (640 - 190) / 2 = 225 and (240 - 190) / 2 = 25.
  EXPECT_EQ(Sphere.x, 225);
  EXPECT_EQ(Sphere.y, 25);
  EXPECT_EQ(Sphere.scroll, 0);
  EXPECT_EQ(Sphere.texture, nullptr);  // this handheld holds no pictures
  EXPECT_EQ(Sphere.mask[95 + 95 * SphereWindow], 1);
}

TEST_F(SphereFrameTest, FramesScrollTheTextureAcrossTheMask) {
  SphereSetup();
  // The handheld holds no texture picture, so one is made from TexturePattern.
  Sphere.texture = PatternSurface(200, 200, TexturePattern);
  ASSERT_NE(Sphere.texture, nullptr);
  for (int frame = 0; frame < 2; ++frame) {
    SphereDraw(dc_);
    ExpectPresentedOnly(225, 25, 190, 190);
    for (int y = 0; y < SphereWindow; ++y) {
      for (int x = 0; x < SphereWindow; ++x) {
        const int k = x + y * SphereWindow;
        // Inside the mask, the texel column is shifted by the scroll value used for that frame,
        // taken modulo 190. Outside the mask, the background stays.
        const int expected = Sphere.mask[k] == 1
                                 ? TexturePattern((Sphere.u[k] + frame) % 190, Sphere.v[k])
                                 : BackgroundColour;
        ASSERT_EQ(BackPixel(225 + x, 25 + y), expected) << x << "," << y << " frame " << frame;
      }
    }
  }
  // The scroll goes up by one per draw, and after the 190th draw it is back at 0.
  EXPECT_EQ(Sphere.scroll, 2);
  for (int frame = 2; frame < 190; ++frame) SphereDraw(dc_);
  EXPECT_EQ(Sphere.scroll, 0);
}

TEST_F(SphereFrameTest, PastTheEdgesTheBallIsClippedAndTheTextureReadsZero) {
  struct Case {
    int textureWidth, textureHeight;
    int x, y;  // the window's corner
  };
  // With a 100 x 100 texture, any texel past column or row 99 must read 0. A corner at negative
  // coordinates, or one at x 500 where the window runs past 640, makes the draw clip.
  const Case cases[] = {
      {100, 100, 225, 25},  // texels past column 99 and row 99 read 0
      {200, 200, -60, -50},
      {200, 200, 500, 100},
  };
  SphereSetup();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window at " << c.x << ", " << c.y);
    Sphere.texture = PatternSurface(c.textureWidth, c.textureHeight, TexturePattern);
    ASSERT_NE(Sphere.texture, nullptr);
    Sphere.x = c.x;
    Sphere.y = c.y;
    Sphere.scroll = 7;
    FillBack(BackgroundColour);
    SphereDraw(dc_);
    for (int y = 0; y < SphereWindow; ++y) {
      for (int x = 0; x < SphereWindow; ++x) {
        // Window pixels that fall off the screen are not drawn, so they are not checked.
        if (c.x + x < 0 || c.x + x >= Width || c.y + y < 0 || c.y + y >= Height) continue;
        const int k = x + y * SphereWindow;
        const int u = (Sphere.u[k] + 7) % 190;
        const int v = Sphere.v[k];
        const bool inTexture = u < c.textureWidth && v < c.textureHeight;
        const int expected = Sphere.mask[k] != 1 ? BackgroundColour
                             : inTexture         ? TexturePattern(u, v)
                                                 : 0;
        ASSERT_EQ(BackPixel(c.x + x, c.y + y), expected) << x << "," << y;
      }
    }
    // Each case's texture is released before the next case makes its own.
    SphereRelease();
  }
}

TEST_F(SphereFrameTest, MissingTextureLeavesTheBackground) {
  SphereSetup();
  ASSERT_EQ(Sphere.texture, nullptr);
  SphereDraw(dc_);
  ExpectPresentedOnly(225, 25, 190, 190);
  EXPECT_EQ(BackPixel(225 + 95, 25 + 95), BackgroundColour);
  // The second release must also leave the pointer null.
  SphereRelease();  // nothing to free, twice
  SphereRelease();
  EXPECT_EQ(Sphere.texture, nullptr);
}

int BallPattern(int x, int y) {
  // The picture is a 13 x 13 disc of radius sqrt(30) centred at (6, 6), with the key colour 0
  // outside it. Its centre value is 200.
  const int dx = x - 6, dy = y - 6;
  return dx * dx + dy * dy <= 30 ? 200 + dx + dy : 0;
}

class BallFrameTest : public HandheldTest {
 protected:
  void SetUp() override {
    HandheldTest::SetUp();
    Balls = BallsState{};
  }
  void TearDown() override {
    FreeSurface(Balls.picture);
    Balls = BallsState{};
    HandheldTest::TearDown();
  }
  // Two clouds count as the same only if the x and y of every ball match and every z is 0.
  static bool SameCloud(const Vec3 (&a)[BallCount]) {
    for (int i = 0; i < BallCount; ++i) {
      if (a[i].x != Balls.cloud[i].x || a[i].y != Balls.cloud[i].y || a[i].z != 0) return false;
    }
    return true;
  }
};

TEST_F(BallFrameTest, SetupWithoutPictureRetriesWithANewCloud) {
  BallsSetup();
  EXPECT_EQ(Balls.picture, nullptr);
  Vec3 first[BallCount];
  for (int i = 0; i < BallCount; ++i) {
    first[i] = Balls.cloud[i];
    for (const Fixed value : {Balls.cloud[i].x, Balls.cloud[i].y}) {
      // Every coordinate is -7680 + k * 1536 for k from 0 to 9, which puts 6144 at k = 9.
      EXPECT_EQ((value + 7680) % 1536, 0) << value;
      EXPECT_GE(value, -7680);
      EXPECT_LE(value, 6144);
    }
  }
  BallsSetup();
  // Without a picture, each setup call picks a new cloud.
  EXPECT_FALSE(SameCloud(first));
}

TEST_F(BallFrameTest, SetupKeepsCloudAndAnglesOnceThePictureExists) {
  BallsSetup();
  Balls.picture = PatternSurface(13, 13, BallPattern);
  ASSERT_NE(Balls.picture, nullptr);
  SetSurfaceKey(Balls.picture, 0, 0);
  Balls.angles[0] = 30;
  Vec3 kept[BallCount];
  for (int i = 0; i < BallCount; ++i) kept[i] = Balls.cloud[i];
  BallsSetup();
  EXPECT_TRUE(SameCloud(kept));
  EXPECT_EQ(Balls.angles[0], 30);
}

TEST_F(BallFrameTest, FrameDrawsEveryBallAtItsPlace) {
  BallsSetup();
  Balls.picture = PatternSurface(13, 13, BallPattern);
  ASSERT_NE(Balls.picture, nullptr);
  SetSurfaceKey(Balls.picture, 0, 0);
  Balls.angles[0] = Balls.angles[1] = Balls.angles[2] = 0;
  // BallsDraw steps the angles before it places and draws the balls.
  BallsDraw(dc_);
  EXPECT_EQ(Balls.angles[0], 3);
  EXPECT_EQ(Balls.angles[1], 3);
  EXPECT_EQ(Balls.angles[2], 359);
  // The presented rectangle is fixed at x 160..479 and y 0..209.
  ExpectPresentedOnly(160, 0, 320, 210);
  for (const auto& ball : Balls.screen) {
    // Each ball's screen position is the centre of its picture, so the centre pixel (6, 6) shows
    // 200.
    EXPECT_EQ(BackPixel(ball.x, ball.y), BallPattern(6, 6)) << ball.x << "," << ball.y;
  }
  // The key colour leaves the background in the corners of the last ball.
  const auto& last = Balls.screen[BallCount - 1];
  // The corner pixel (0, 0) of the picture is key colour 0, so the value 0 never reaches the back
  // buffer there.
  EXPECT_NE(BackPixel(last.x - 6, last.y - 6), 0);
}

// Every pixel of the ball picture different, none the key.
int NumberedPattern(int x, int y) {
  // The values run from 1 to 169, so every pixel of the picture is unique and none of them is the
  // key colour 0.
  return 1 + x + 13 * y;
}

TEST_F(BallFrameTest, FartherBallsCoverTheNearerOnes) {
  BallsSetup();
  Balls.picture = PatternSurface(13, 13, NumberedPattern);
  ASSERT_NE(Balls.picture, nullptr);
  // Turned 90 degrees about x, two balls a little apart land on nearly the
  // same spot, one near and one far; the rest lie far off the screen.
  for (Vec3& ball : Balls.cloud) ball = {400000, 0, 0};
  Balls.cloud[0] = {0, 1536, 0};
  Balls.cloud[1] = {512, -1536, 0};
  Balls.angles[0] = 87, Balls.angles[1] = 357, Balls.angles[2] = 2;  // next frame: 90, 0, 359
  BallsDraw(dc_);
  std::vector<BallScreenEntry> shown;
  for (const BallScreenEntry& ball : Balls.screen) {
    if (ball.x >= 0 && ball.x < Width) shown.push_back(ball);
  }
  ASSERT_EQ(shown.size(), 2u);
  // Balls.screen is sorted nearest first and drawn in that order, so a farther ball is drawn over
  // a nearer one.
  const BallScreenEntry& nearer = shown[0];  // drawn first
  const BallScreenEntry& farther = shown[1];
  ASSERT_LT(nearer.depth, farther.depth);
  ASSERT_LT(std::abs(nearer.x - farther.x), 13);
  ASSERT_LT(std::abs(nearer.y - farther.y), 13);
  // Where the two overlap, the farther ball's picture shows.
  int overlap = 0;
  // The loops cover the square where the two 13 x 13 pictures overlap, each picture spanning its
  // centre ±6.
  for (int y = std::max(nearer.y, farther.y) - 6; y <= std::min(nearer.y, farther.y) + 6; ++y) {
    for (int x = std::max(nearer.x, farther.x) - 6; x <= std::min(nearer.x, farther.x) + 6; ++x) {
      // The pixel is looked up in the farther ball's picture, measured from that picture's
      // top-left corner.
      EXPECT_EQ(BackPixel(x, y), NumberedPattern(x - (farther.x - 6), y - (farther.y - 6)))
          << x << "," << y;
      ++overlap;
    }
  }
  EXPECT_GT(overlap, 0);
}

TEST_F(BallFrameTest, MissingPictureDrawsNothing) {
  BallsSetup();
  BallsDraw(dc_);
  // Without a picture, the same rectangle is still presented while the back buffer keeps its
  // background.
  ExpectPresentedOnly(160, 0, 320, 210);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) ASSERT_EQ(BackPixel(x, y), BackgroundColour);
  }
}

}  // namespace
