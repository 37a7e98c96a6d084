/*
 * Before each test, a SceneHandheld is made, the back buffer is filled with ScreenColour and
 * presented whole so that the screen starts as one colour, and the back buffer is then refilled
 * with BackgroundColour. ExpectPresentedOnly takes one snapshot of the device's screen bytes. It
 * checks that each pixel matches the back buffer inside the given rectangle and ScreenColour
 * everywhere else.
 */
#include "handheld_fixture.h"

#include "demo/fixed_math.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"

void HandheldTest::SetUp() {
  BuildTrigTables();
  handheld_ = std::make_unique<SceneHandheld>();
  ASSERT_TRUE(handheld_->Ready());
  dc_ = handheld_->dc();
  FillBox(0, 0, Width, Height, ScreenColour);
  // The present has to come between the two fills, or the screen would end up showing the
  // background colour.
  Present(dc_, 0, 0, Width, Height);
  FillBox(0, 0, Width, Height, BackgroundColour);
}

void HandheldTest::TearDown() {
  handheld_.reset();
}

int HandheldTest::BackPixel(int x, int y) const {
  return GetSurfacePixel(BackBuffer, x, y);
}

int HandheldTest::ScreenPixel(int x, int y) const {
  return screen_.at(y * Width + x);
}

void HandheldTest::ExpectPresentedOnly(int left, int top, int width, int height) {
  // The snapshot is stored in screen_, which ScreenPixel reads.
  screen_ = handheld_->device().ScreenBytes();
  int wrong = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const bool presented = x >= left && x < left + width && y >= top && y < top + height;
      const int expected = presented ? BackPixel(x, y) : ScreenColour;
      // Only the first mismatch is reported in detail, but every mismatch is counted.
      if (ScreenPixel(x, y) != expected && wrong++ == 0) {
        ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << ScreenPixel(x, y)
                      << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ";
}
