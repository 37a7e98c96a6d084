#include "handheld_fixture.h"

#include "demo/fixed_math.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"

void HandheldTest::SetUp() {
  platform::DeviceConfig config;
  config.videoAddress = platform::kVideoAtCandidate;
  config.sound = false;
  device_ = std::make_unique<platform::Device>(config);
  ScreenWidth = Width;
  ScreenHeight = Height;
  AppActive.store(1);
  BuildTrigTables();
  SetupGraphics(Width, Height, nullptr);
  ASSERT_NE(BackBuffer, nullptr);
  ASSERT_EQ(ScreenInfo.outputMode, OUTPUT_DIRECT);
  dc_ = GetDC(nullptr);
  FillBox(0, 0, Width, Height, ScreenColour);
  Present(dc_, 0, 0, Width, Height);
  FillBox(0, 0, Width, Height, BackgroundColour);
}

void HandheldTest::TearDown() {
  if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
  ShutdownGraphics();
  AppActive.store(0);
  device_.reset();
}

int HandheldTest::BackPixel(int x, int y) const {
  return GetSurfacePixel(BackBuffer, x, y);
}

int HandheldTest::ScreenPixel(int x, int y) const {
  return screen_.at(y * Width + x);
}

void HandheldTest::ExpectPresentedOnly(int left, int top, int width, int height) {
  screen_ = device_->ScreenBytes();
  int wrong = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const bool presented = x >= left && x < left + width && y >= top && y < top + height;
      const int expected = presented ? BackPixel(x, y) : ScreenColour;
      if (ScreenPixel(x, y) != expected && wrong++ == 0) {
        ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << ScreenPixel(x, y)
                      << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ";
}

Surface* HandheldTest::PatternSurface(int width, int height, int (*pattern)(int x, int y)) {
  Surface* surface = CreateSurface(width, height);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PutSurfacePixel(surface, x, y, pattern(x, y));
  }
  return surface;
}
