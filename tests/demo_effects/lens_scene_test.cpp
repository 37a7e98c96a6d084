// The lens scene on the handheld: what it draws and what it presents.
#include <gtest/gtest.h>

#include "demo/lens_scene.h"
#include "demo/sequencer.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "scene_test.h"
#include "words/app_words.h"

namespace {

int Picture(int x, int y) {
  return (x * 7 + y * 31 + 1) & 0xFF;
}

class LensSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Sequencer.currentBackground =
        PatternSurface(Graphics.screen.width, Graphics.screen.height, Picture);
    ASSERT_NE(Sequencer.currentBackground, nullptr);
    PaintScreen(0);
    // What DemoFrame does before every scene draw.
    BlitSurface(0, 0, Graphics.screen.width, Graphics.screen.height, Sequencer.currentBackground, 0,
                0);
  }
  void TearDown() override {
    LensRelease();
    FreeSurface(Sequencer.currentBackground);
    Sequencer.currentBackground = nullptr;
    SceneTest::TearDown();
  }
  // Back buffer pixel (column, row) of the square at (x, y) should show the
  // picture at the table's source, 0 past the picture's edges.
  void ExpectSquareShowsTable(int x, int y) {
    int wrong = 0;
    for (int row = 0; row < LensSize; ++row) {
      for (int column = 0; column < LensSize; ++column) {
        if (x + column < 0 || x + column >= Graphics.screen.width) continue;
        if (y + row < 0 || y + row >= Graphics.screen.height) continue;
        const int entry = Lens.table[row * LensSize + column];
        const int sx = x + entry % LensSize;
        const int sy = y + entry / LensSize;
        const int expected =
            InsideSurface(Sequencer.currentBackground, sx, sy) ? Picture(sx, sy) : 0;
        if (BackPixel(x + column, y + row) != expected && wrong++ == 0) {
          ADD_FAILURE() << "square pixel " << column << ", " << row;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(LensSceneTest, FirstFrameMagnifiesTheSquareAt245_52AndPresentsOnlyIt) {
  LensSetup();
  ASSERT_NE(Lens.table, nullptr);
  // Every offset stays in the square: a square wholly on the screen is
  // copied without bounds tests, and must show the same.
  EXPECT_TRUE(Lens.tableInside);
  LensDraw(dc_);
  EXPECT_EQ(Lens.x, 245);
  EXPECT_EQ(Lens.y, 52);
  ExpectSquareShowsTable(245, 52);
  // The centre shows its own pixel, ten columns right shows five right.
  EXPECT_EQ(BackPixel(245 + 70, 52 + 70), Picture(245 + 70, 52 + 70));
  EXPECT_EQ(BackPixel(245 + 80, 52 + 70), Picture(245 + 75, 52 + 70));
  EXPECT_EQ(BackPixel(245 + 70, 52 + 80), Picture(245 + 70, 52 + 75));
  // Outside the square the back buffer keeps the picture.
  EXPECT_EQ(BackPixel(244, 100), Picture(244, 100));
  EXPECT_EQ(BackPixel(385, 100), Picture(385, 100));
  ExpectPresentedOnly({{245, 52, 385, 192}}, 0);
}

TEST_F(LensSceneTest, PastEachEdgeTheOffScreenPartIsDropped) {
  struct Case {
    int fromX, fromY, dx, dy;  // before the frame
    int x, y;                  // where it draws
    RECT presented;
  };
  const Case cases[] = {
      {0, 50, -5, 2, -5, 52, {0, 52, 135, 192}},
      {500, 50, 5, 2, 505, 52, {505, 52, 640, 192}},
      {250, 0, -5, -2, 245, -2, {245, 0, 385, 138}},
      {250, 100, -5, 2, 245, 102, {245, 102, 385, 240}},
  };
  LensSetup();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drawn at " << c.x << ", " << c.y);
    PaintScreen(0);
    BlitSurface(0, 0, Graphics.screen.width, Graphics.screen.height, Sequencer.currentBackground, 0,
                0);
    Lens.x = c.fromX;
    Lens.y = c.fromY;
    Lens.dx = c.dx;
    Lens.dy = c.dy;
    LensDraw(dc_);
    ASSERT_EQ(Lens.x, c.x);
    ASSERT_EQ(Lens.y, c.y);
    ExpectSquareShowsTable(c.x, c.y);
    ExpectPresentedOnly({c.presented}, 0);
  }
}

TEST_F(LensSceneTest, PastThePicturesEdgesTheSquareShowsIndexZero) {
  // A picture smaller than the screen: the square's right columns and
  // bottom rows read past it.
  FreeSurface(Sequencer.currentBackground);
  Sequencer.currentBackground = PatternSurface(300, 150, Picture);
  ASSERT_NE(Sequencer.currentBackground, nullptr);
  LensSetup();
  LensDraw(dc_);
  ExpectSquareShowsTable(245, 52);
  EXPECT_EQ(BackPixel(245 + 139, 52 + 139), 0);
}

TEST_F(LensSceneTest, ReadsThePictureNotTheBackBuffer) {
  LensSetup();
  // Whatever was drawn into the back buffer before does not show through.
  FillBox(245, 52, 140, 140, 200);
  LensDraw(dc_);
  ExpectSquareShowsTable(245, 52);
}

TEST_F(LensSceneTest, WithoutItsTableTheLensNeitherMovesNorDrawsNorPresents) {
  LensSetup();
  LensRelease();
  ASSERT_EQ(Lens.table, nullptr);
  LensDraw(dc_);
  EXPECT_EQ(Lens.x, 250);
  EXPECT_EQ(Lens.y, 50);
  EXPECT_EQ(BackPixel(250 + 80, 50 + 70), Picture(250 + 80, 50 + 70));
  ExpectPresentedOnly({}, 0);
}

TEST(LensSetupTest, AFailedTableAllocationLeavesNoLens) {
  platform::DeviceConfig config;
  config.sound = false;
  config.failAlloc = 1;
  platform::Device device{config};
  Graphics.screen.width = 640;
  Graphics.screen.height = 240;
  LensSetup();
  EXPECT_EQ(Lens.table, nullptr);
  LensDraw(nullptr);  // must not touch the missing table
  EXPECT_EQ(Lens.x, 250);
  LensRelease();
}

}  // namespace
