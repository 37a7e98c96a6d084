// The whole sprite scene on a handheld that holds the two strips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "demo/sprite.h"
#include "demo/sprite_scene.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "lzhuf_encoder.h"
#include "palette_332.h"
#include "platform/device.h"
#include "sample_pictures.h"
#include "scene_test.h"
#include "words/app_words.h"

namespace {

// Cell i of the wander strip is colour 40 + i, of the flyer strip 100 + i;
// the left column of every cell is the key colour 0.
int WanderCell(int x, int) {
  // Cells are 30 wide: x 35 is cell 1, colour 41, while x 30 is that cell's key column.
  return x % 30 == 0 ? 0 : 40 + x / 30;
}
// Cells are 40 wide: x 85 is cell 2, colour 102.
int FlyerCell(int x, int) {
  return x % 40 == 0 ? 0 : 100 + x / 40;
}

// A compressed 8-bit picture whose colour table is the 3-3-2 palette, so
// that loading keeps every index.
std::vector<std::uint8_t> Picture(int width, int height, int (*pixel)(int, int)) {
  // The colour table is written blue, green, red, reserved for each of the 256 entries, as in
  // RGBQUAD.
  lzhuf::SampleBmp bmp;
  bmp.width = width;
  bmp.height = height;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD q = Palette332Quad(i);
    bmp.colourTable.insert(bmp.colourTable.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  }
  const int stride = SurfaceStride(width);
  // The zero fill leaves row padding at 0; BMP rows are stored bottom up, hence height - 1 - y.
  bmp.rows.assign(static_cast<std::size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bmp.rows[(height - 1 - y) * stride + x] = pixel(x, y);
  }
  return LzhufEncode(lzhuf::BuildBmp(bmp));
}

// Flyer strip 160 by 42 holds 4 cells of 40; wander strip 720 by 30 holds 24 cells of 30. The
// entries point into flyer and wander, which are declared first and so are built before them.
struct StripResources {
  std::vector<std::uint8_t> flyer = Picture(160, 42, FlyerCell);
  std::vector<std::uint8_t> wander = Picture(720, 30, WanderCell);
  platform::EmbeddedResource entries[2] = {
      {"LZBITMAP", 2000, flyer.data(), flyer.size()},
      {"LZBITMAP", 2001, wander.data(), wander.size()},
  };
  platform::ResourceTable Table() const { return {entries, 2}; }
};

const StripResources& Strips() {
  // Made once and kept for the whole run, so the pointers in its resource table stay valid for
  // every device built from it.
  static const StripResources strips;
  return strips;
}

// Where PresentSprite should reach for a sprite moving from one place to another.
void AddPresented(std::vector<RECT>& out, const Sprite& s, std::int32_t fromX, std::int32_t fromY) {
  const RECT now{s.x, s.y, s.x + s.cellWidth, s.y + s.cellHeight};
  const RECT before{fromX, fromY, fromX + s.cellWidth, fromY + s.cellHeight};
  const bool overlap = std::max(now.left, before.left) < std::min(now.right, before.right) &&
                       std::max(now.top, before.top) < std::min(now.bottom, before.bottom);
  if (overlap) {
    out.push_back({std::min(now.left, before.left), std::min(now.top, before.top),
                   std::max(now.right, before.right), std::max(now.bottom, before.bottom)});
  } else {
    out.push_back(now);
    out.push_back(before);
  }
}

class SpriteSceneTest : public SceneTest {
 protected:
  // The strips must be in the resource table before SceneTest builds the device.
  void Configure(platform::DeviceConfig& config) override { config.resources = Strips().Table(); }
  void TearDown() override {
    SpritesRelease();
    SceneTest::TearDown();
  }
};

TEST_F(SpriteSceneTest, SetupPlacesEverySpriteWithinItsRanges) {
  SpritesSetup();
  ASSERT_NE(Sprites.wanderStrip, nullptr);
  ASSERT_NE(Sprites.flyerStrip, nullptr);
  EXPECT_EQ(Sprites.wanderStrip->key, 0);
  EXPECT_EQ(Sprites.flyerStrip->key, 0);
  for (const Sprite* s : Sprites.wanderSprites) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->picture, Sprites.wanderStrip);
    EXPECT_EQ(s->cellWidth, 30);
    EXPECT_EQ(s->cellHeight, 30);
    EXPECT_EQ(s->stripWidth, 720);
    // Wander angles end in 3, up to 343, and phases start on one of the first 20 cells.
    EXPECT_EQ(s->motion % 10, 3);
    EXPECT_LE(s->motion, 343);
    EXPECT_GE(s->x, 0);
    EXPECT_LT(s->x, 600);
    EXPECT_GE(s->y, 0);
    EXPECT_LT(s->y, 200);
    EXPECT_EQ(s->previousX, s->x);
    EXPECT_EQ(s->previousY, s->y);
    EXPECT_EQ(s->phase % 30, 0);
    EXPECT_LT(s->phase, 600);
  }
  for (const Sprite* s : Sprites.flyerSprites) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->picture, Sprites.flyerStrip);
    EXPECT_EQ(s->cellWidth, 40);
    EXPECT_EQ(s->cellHeight, 42);
    EXPECT_EQ(s->stripWidth, 160);
    // Flyers start at 682, past the screen's right side.
    EXPECT_EQ(s->x, 682);
    EXPECT_EQ(s->previousX, 682);
    EXPECT_GE(s->y, 0);
    EXPECT_LT(s->y, 200);
    EXPECT_EQ(s->previousY, s->y);
    EXPECT_GE(s->motion, 2);
    EXPECT_LE(s->motion, 11);
    EXPECT_EQ(s->phase, 0);
  }
}

TEST_F(SpriteSceneTest, EachFrameDrawsAllThenPresentsOnlyTheSpritesRectangles) {
  SpritesSetup();
  ASSERT_NE(Sprites.flyerSprites[FlyerCount - 1], nullptr);
  for (int frame = 0; frame < 80; ++frame) {
    // The screen is 0 and the back buffer 5, so any pixel the scene presents differs from one it
    // does not.
    PaintScreen(0);
    FillBack(5);  // the background copy
    std::vector<std::int32_t> cells;
    std::vector<std::pair<std::int32_t, std::int32_t>> from;
    for (const Sprite* s : Sprites.wanderSprites) {
      from.push_back({s->x, s->y});
      cells.push_back(s->phase / 30);
    }
    for (const Sprite* s : Sprites.flyerSprites) {
      from.push_back({s->x, s->y});
      cells.push_back(s->phase / 40);
    }
    SpritesDraw(dc_);
    std::vector<RECT> presented;
    int i = 0;
    for (const Sprite* s : Sprites.wanderSprites) {
      AddPresented(presented, *s, from[i].first, from[i].second);
      // Each draw advances one cell, wrapping after 24 wander cells or 4 flyer cells.
      EXPECT_EQ(s->phase, (cells[i] + 1) % 24 * 30);
      ++i;
    }
    for (const Sprite* s : Sprites.flyerSprites) {
      AddPresented(presented, *s, from[i].first, from[i].second);
      EXPECT_EQ(s->phase, (cells[i] + 1) % 4 * 40);
      ++i;
    }
    ExpectPresentedOnly(presented, 0);
    // Later frames would only repeat the same failure.
    if (HasFailure()) return;
    // The last flyer lies on top of everything drawn before it.
    const Sprite* top = Sprites.flyerSprites[FlyerCount - 1];
    // Column 1 of a cell is never the key column, so the last flyer's own colour must show there
    // whenever that column is on screen.
    if (top->x + 1 >= 0 && top->x + 1 < Graphics.screen.width) {
      EXPECT_EQ(BackPixel(top->x + 1, top->y + 1), 100 + cells.back());
    }
  }
}

TEST_F(SpriteSceneTest, ReleaseLeavesNothingBehind) {
  SpritesSetup();
  SpritesRelease();
  EXPECT_EQ(Sprites.wanderStrip, nullptr);
  EXPECT_EQ(Sprites.flyerStrip, nullptr);
  for (const Sprite* s : Sprites.wanderSprites) EXPECT_EQ(s, nullptr);
  for (const Sprite* s : Sprites.flyerSprites) EXPECT_EQ(s, nullptr);
}

// Whichever allocation fails, the scene is either whole or not there at
// all. Runs go on until a stretch of whole runs longer than the scene's 18
// records shows that every allocation of the set-up has been failed once.
TEST(SpriteSceneShortOfMemory, IsWholeOrAbsent) {
  constexpr int WholeStretch = 24;
  int wholeInARow = 0;
  int absentRuns = 0;
  // Each run builds a fresh device whose allocation number failing fails, counting allocations
  // from the start of that device, graphics set-up included.
  for (long failing = 1; failing <= 1000 && wholeInARow < WholeStretch; ++failing) {
    platform::DeviceConfig config;
    config.sound = false;
    config.failAlloc = failing;
    config.resources = Strips().Table();
    platform::Device device{config};
    Graphics.screen.width = config.width;
    Graphics.screen.height = config.height;
    SetupGraphics(Graphics.screen.width, Graphics.screen.height, nullptr);
    // If the failed allocation was one of SetupGraphics, there is no scene to check.
    if (Graphics.backBuffer != nullptr) {
      SpritesSetup();
      const auto made = [](const void* p) { return p != nullptr; };
      const int parts = made(Sprites.wanderStrip) + made(Sprites.flyerStrip) +
                        static_cast<int>(std::count_if(std::begin(Sprites.wanderSprites),
                                                       std::end(Sprites.wanderSprites), made)) +
                        static_cast<int>(std::count_if(std::begin(Sprites.flyerSprites),
                                                       std::end(Sprites.flyerSprites), made));
      // Whole means both strips and every sprite.
      EXPECT_TRUE(parts == 0 || parts == 2 + WanderCount + FlyerCount)
          << parts << " parts with allocation " << failing << " failing";
      // Any absent run resets the streak of whole runs.
      wholeInARow = parts == 0 ? 0 : wholeInARow + 1;
      if (parts == 0) ++absentRuns;
      SpritesRelease();
    }
    ShutdownGraphics();
  }
  EXPECT_EQ(wholeInARow, WholeStretch);
  // Expects at least as many absent runs as there are sprites.
  EXPECT_GE(absentRuns, WanderCount + FlyerCount);
}

}  // namespace
