// A handheld with the graphics set up, for the scene tests. Output goes
// straight into video memory, so the screen holds palette indices exactly
// as presented and shows which rectangles a scene brought to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/wince.h"

struct Surface;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Lets a test change the handheld before it is made.
  virtual void Configure(platform::DeviceConfig& config) { (void)config; }
  void TearDown() override;

  // Fills the back buffer with colour and presents all of it.
  void PaintScreen(int colour);
  // Fills the back buffer with colour without presenting it.
  void FillBack(int colour);
  int BackPixel(int x, int y) const;
  int ScreenPixel(int x, int y) const;
  // Takes a picture of the screen for ScreenPixel.
  void Snap();

  // Takes a picture of the screen and expects it to show the back buffer
  // inside the rectangles (clipped to the screen) and colour elsewhere.
  void ExpectPresentedOnly(const std::vector<RECT>& rectangles, int colour);

  // A new surface whose pixel (x, y) is pattern(x, y).
  static Surface* PatternSurface(int width, int height, int (*pattern)(int x, int y));

  std::unique_ptr<platform::Device> device_;
  HDC dc_ = nullptr;
  std::vector<std::uint8_t> screen_;
};
