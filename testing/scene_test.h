// The scene handheld as a GoogleTest fixture, for the tests of the scenes and
// the sequencer. Output goes straight into video memory, so the screen holds
// palette indices exactly as presented and shows which rectangles a scene
// brought to it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/wince.h"
#include "scene_handheld.h"

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Lets a test change the handheld before it is made.
  virtual void Configure(platform::DeviceConfig& config) { (void)config; }

  int Width() const { return handheld_->width(); }
  int Height() const { return handheld_->height(); }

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

  std::unique_ptr<SceneHandheld> handheld_;
  HDC dc_ = nullptr;
  std::vector<std::uint8_t> screen_;
};
