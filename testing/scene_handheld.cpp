#include "scene_handheld.h"

#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "words/app_words.h"

platform::DeviceConfig SceneHandheld::Config() {
  platform::DeviceConfig config;
  config.width = Width;
  config.height = Height;
  config.videoAddress = platform::kVideoAtCandidate;
  config.sound = false;
  return config;
}

SceneHandheld::SceneHandheld(const platform::DeviceConfig& config)
    : width_(config.width), height_(config.height) {
  device_ = std::make_unique<platform::Device>(config);
  AppActive.store(1);
  SetupGraphics(width_, height_, nullptr);
  dc_ = GetDC(nullptr);
}

SceneHandheld::~SceneHandheld() {
  if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
  ShutdownGraphics();
  AppActive.store(0);
}

bool SceneHandheld::Ready() const {
  return Graphics.backBuffer != nullptr && Graphics.screen.outputMode == OUTPUT_DIRECT &&
         dc_ != nullptr;
}

Surface* PatternSurface(int width, int height, int (*pattern)(int x, int y)) {
  Surface* surface = CreateSurface(width, height);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PutSurfacePixel(surface, x, y, pattern(x, y));
  }
  return surface;
}
