// The handheld a scene is tried on by the tests and the benchmarks: the
// program's handheld at 8 bpp whose video memory sits at the usual address,
// so that output is direct and the screen holds the palette indices a
// scene presented; no sound; graphics set up; the screen DC taken.
#pragma once

#include "platform/device.h"
#include "platform/wince.h"
#include "program_handheld.h"

struct Surface;

class SceneHandheld {
 public:
  static constexpr int Width = platform::kHandheld.width;
  static constexpr int Height = platform::kHandheld.height;

  // The usual handheld: its screen at 8 bpp, video memory at a candidate
  // address, no sound, and no resources but those a test installs. A test
  // may start from it and change it.
  static platform::DeviceConfig Config();

  explicit SceneHandheld(const platform::DeviceConfig& config = Config());
  ~SceneHandheld();
  SceneHandheld(const SceneHandheld&) = delete;
  SceneHandheld& operator=(const SceneHandheld&) = delete;

  // False when graphics could not be set up with direct output.
  bool Ready() const;
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  platform::Device& device() { return handheld_.device(); }

 private:
  test::ProgramHandheld handheld_;
  bool ready_;
  HDC dc_ = nullptr;
  int width_;
  int height_;
};

// A new opaque surface whose pixel (x, y) is pattern(x, y); null when it
// cannot be made.
Surface* PatternSurface(int width, int height, int (*pattern)(int x, int y));
