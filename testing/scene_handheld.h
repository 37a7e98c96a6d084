// The handheld a scene is tried on by the tests and the benchmarks: a
// 640 x 240 screen at 8 bpp whose video memory sits at the usual address,
// so that output is direct and the screen holds the palette indices a
// scene presented; no sound; graphics set up; the screen DC taken.
#pragma once

#include <memory>

#include "platform/device.h"
#include "platform/wince.h"

struct Surface;

class SceneHandheld {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 240;

  // The usual handheld: 640 x 240 at 8 bpp, video memory at a candidate
  // address, no sound. A test may start from it and change it.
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
  platform::Device& device() { return *device_; }

 private:
  std::unique_ptr<platform::Device> device_;
  HDC dc_ = nullptr;
  int width_;
  int height_;
};

// A new opaque surface whose pixel (x, y) is pattern(x, y); null when it
// cannot be made.
Surface* PatternSurface(int width, int height, int (*pattern)(int x, int y));
