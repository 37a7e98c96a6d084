// A 640 x 240 handheld with the graphics set up and direct output, so that
// the screen holds the palette indices a scene presented and nothing else.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/wince.h"

struct Surface;

class HandheldTest : public ::testing::Test {
 protected:
  static constexpr int Width = 640;
  static constexpr int Height = 240;
  static constexpr int ScreenColour = 3;      // on the screen before a frame
  static constexpr int BackgroundColour = 9;  // in the back buffer before a frame

  void SetUp() override;
  void TearDown() override;

  int BackPixel(int x, int y) const;
  int ScreenPixel(int x, int y) const;
  // Expects the screen to show the back buffer inside the rectangle (left,
  // top, width, height; clipped to the screen) and ScreenColour elsewhere.
  void ExpectPresentedOnly(int left, int top, int width, int height);

  // A new opaque surface whose pixel (x, y) is pattern(x, y).
  static Surface* PatternSurface(int width, int height, int (*pattern)(int x, int y));

  std::unique_ptr<platform::Device> device_;
  HDC dc_ = nullptr;
  std::vector<std::uint8_t> screen_;
};
