/*
 * Runs each scene test on a fresh SceneHandheld and compares what a scene drew in the back buffer
 * with what reached the screen. A test draws or presents, then Snap copies the device's screen so
 * that ScreenPixel reads from that copy.
 */
#include "scene_test.h"

#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"

void SceneTest::SetUp() {
  platform::DeviceConfig config = SceneHandheld::Config();
  // Configure runs before the handheld is built, so a test's changes take effect.
  Configure(config);
  handheld_ = std::make_unique<SceneHandheld>(config);
  // A fatal assertion in SetUp skips the test body.
  ASSERT_TRUE(handheld_->Ready());
  dc_ = handheld_->dc();
}

void SceneTest::TearDown() {
  // Dropping the handheld gives back its DC, so `dc_` can no longer be used.
  handheld_.reset();
  dc_ = nullptr;
}

void SceneTest::FillBack(int colour) {
  FillBox(0, 0, Width(), Height(), colour);
}

void SceneTest::PaintScreen(int colour) {
  FillBack(colour);
  Present(dc_, 0, 0, Width(), Height());
}

int SceneTest::BackPixel(int x, int y) const {
  return GetSurfacePixel(Graphics.backBuffer, x, y);
}

void SceneTest::Snap() {
  screen_ = handheld_->device().ScreenBytes();
}

int SceneTest::ScreenPixel(int x, int y) const {
  // The copy is row by row, top row first, with Width bytes per row; at() throws when a point lies
  // outside it.
  return screen_.at(static_cast<std::size_t>(y * Width() + x));
}

void SceneTest::ExpectPresentedOnly(const std::vector<RECT>& rectangles, int colour) {
  Snap();
  int wrong = 0;
  for (int y = 0; y < Height(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      bool presented = false;
      for (const RECT& r : rectangles) {
        // Right and bottom are excluded: {0, 0, 2, 1} covers only (0, 0) and (1, 0).
        presented = presented || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      }
      const int expected = presented ? BackPixel(x, y) : colour;
      // Every mismatch is counted, but only the first one is described, so that a broken screen
      // does not flood the log.
      if (ScreenPixel(x, y) != expected && wrong++ == 0) {
        ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << ScreenPixel(x, y)
                      << ", expected " << expected << (presented ? " (presented)" : "");
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ";
}
