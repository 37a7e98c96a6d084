// The scene handheld as a test fixture: the screen cleared to one colour
// and the back buffer to another before each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wince.h"
#include "scene_handheld.h"

class HandheldTest : public ::testing::Test {
 protected:
  static constexpr int Width = SceneHandheld::Width;
  static constexpr int Height = SceneHandheld::Height;
  static constexpr int ScreenColour = 3;      // on the screen before a frame
  static constexpr int BackgroundColour = 9;  // in the back buffer before a frame

  void SetUp() override;
  void TearDown() override;

  int BackPixel(int x, int y) const;
  int ScreenPixel(int x, int y) const;
  // Expects the screen to show the back buffer inside the rectangle (left,
  // top, width, height; clipped to the screen) and ScreenColour elsewhere.
  void ExpectPresentedOnly(int left, int top, int width, int height);

  std::unique_ptr<SceneHandheld> handheld_;
  HDC dc_ = nullptr;
  std::vector<std::uint8_t> screen_;
};
