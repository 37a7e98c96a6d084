/*
 * Wraps the program's handheld for a single scene: graphics set up and the screen DC taken when it
 * is built, the DC given back when it goes.
 */
#include "scene_handheld.h"

#include "graphics/surface.h"

platform::DeviceConfig SceneHandheld::Config() {
  platform::DeviceConfig config = test::ProgramHandheld::ConfigFor();
  config.resources = {};  // a scene's test decides which pictures there are
  return config;
}

// `ready_` can call SetUpGraphics here because members are built in declaration order and
// handheld_ comes first.
SceneHandheld::SceneHandheld(const platform::DeviceConfig& config)
    : handheld_(config),
      ready_(handheld_.SetUpGraphics()),
      dc_(GetDC(nullptr)),
      width_(config.width),
      height_(config.height) {}

SceneHandheld::~SceneHandheld() {
  // The DC is given back only when GetDC produced one.
  if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
}

bool SceneHandheld::Ready() const {
  return ready_ && dc_ != nullptr;
}

Surface* PatternSurface(int width, int height, int (*pattern)(int x, int y)) {
  Surface* surface = CreateSurface(width, height);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    // `pattern` is called once per pixel, top row first.
    for (int x = 0; x < width; ++x) PutSurfacePixel(surface, x, y, pattern(x, y));
  }
  return surface;
}
