/*
 * Builds a handheld with direct video output, graphics set up and a device context, then lets
 * scene tests compare the back buffer with the screen. SetUp calls the overridable Configure
 * before the device exists, makes the device, sets up graphics for its size and takes the DC;
 * TearDown undoes these in reverse, dropping the device last. A test fills or paints the back
 * buffer, runs a scene, then ExpectPresentedOnly snaps the screen bytes and checks every pixel
 * against the back buffer or a fill colour.
 */
#include "scene_fixture.h"

#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"

void SceneTest::SetUp() {
  platform::DeviceConfig config;
  config.videoAddress = platform::kVideoAtCandidate;
  config.sound = false;
  // Runs before the device is made, so an override such as a resource table is in place when the
  // device starts.
  Configure(config);
  device_ = std::make_unique<platform::Device>(config);
  ScreenInfo.width = config.width;
  ScreenInfo.height = config.height;
  AppActive.store(1);
  SetupGraphics(ScreenInfo.width, ScreenInfo.height, nullptr);
  ASSERT_NE(BackBuffer, nullptr);
  // Screen bytes compare equal to back buffer indices only because output goes direct; any other
  // mode would make every comparison meaningless.
  ASSERT_EQ(ScreenInfo.outputMode, OUTPUT_DIRECT);
  dc_ = GetDC(nullptr);
}

// Reverse order of SetUp: the DC and graphics are released while the device still exists.
void SceneTest::TearDown() {
  if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
  ShutdownGraphics();
  AppActive.store(0);
  device_.reset();
}

void SceneTest::FillBack(int colour) {
  FillBox(0, 0, ScreenInfo.width, ScreenInfo.height, colour);
}

// Afterwards screen and back buffer agree everywhere, so a later FillBack to another colour makes
// unpresented pixels distinguishable.
void SceneTest::PaintScreen(int colour) {
  FillBack(colour);
  Present(dc_, 0, 0, ScreenInfo.width, ScreenInfo.height);
}

int SceneTest::BackPixel(int x, int y) const {
  return GetSurfacePixel(BackBuffer, x, y);
}

// ScreenPixel reads only this copy, so it must be retaken after each present.
void SceneTest::Snap() {
  screen_ = device_->ScreenBytes();
}

int SceneTest::ScreenPixel(int x, int y) const {
  // One byte per pixel, rows ScreenInfo.width apart; at() throws rather than reading past the
  // copy.
  return screen_.at(y * ScreenInfo.width + x);
}

// Returns nullptr when the surface cannot be made; otherwise the caller frees it with FreeSurface.
Surface* SceneTest::PatternSurface(int width, int height, int (*pattern)(int x, int y)) {
  Surface* surface = CreateSurface(width, height);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PutSurfacePixel(surface, x, y, pattern(x, y));
  }
  return surface;
}

// Rectangles form a union and may overlap; only on-screen pixels are visited, so one starting off
// screen, such as the lens drawn at x -5, is clipped for free.
void SceneTest::ExpectPresentedOnly(const std::vector<RECT>& rectangles, int colour) {
  Snap();
  int wrong = 0;
  for (int y = 0; y < ScreenInfo.height; ++y) {
    for (int x = 0; x < ScreenInfo.width; ++x) {
      bool presented = false;
      for (const RECT& r : rectangles) {
        presented = presented || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      }
      const int expected = presented ? BackPixel(x, y) : colour;
      // Only the first mismatch is reported in full; the rest are just counted.
      if (ScreenPixel(x, y) != expected && wrong++ == 0) {
        ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << ScreenPixel(x, y)
                      << ", expected " << expected << (presented ? " (presented)" : "");
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ";
}
