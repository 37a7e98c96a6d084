// The scene fixture with the screen cleared to one colour and the back
// buffer to another before each test, and the trigonometric tables built.
#pragma once

#include "demo/fixed_math.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "scene_test.h"

class HandheldTest : public SceneTest {
 protected:
  static constexpr int Width = SceneHandheld::Width;
  static constexpr int Height = SceneHandheld::Height;
  static constexpr int ScreenColour = 3;      // on the screen before a frame
  static constexpr int BackgroundColour = 9;  // in the back buffer before a frame

  void SetUp() override {
    BuildTrigTables();
    SceneTest::SetUp();
    PaintScreen(ScreenColour);
    FillBack(BackgroundColour);
  }

  // Expects the screen to show the back buffer inside the rectangle (left,
  // top, width, height; clipped to the screen) and ScreenColour elsewhere.
  void ExpectPresentedOnly(int left, int top, int width, int height) {
    SceneTest::ExpectPresentedOnly({{left, top, left + width, top + height}}, ScreenColour);
  }
};
