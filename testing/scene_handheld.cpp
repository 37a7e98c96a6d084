#include "scene_handheld.h"

#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"

SceneHandheld::SceneHandheld() {
  platform::DeviceConfig config;
  config.videoAddress = platform::kVideoAtCandidate;
  config.sound = false;
  device_ = std::make_unique<platform::Device>(config);
  ScreenInfo.width = Width;
  ScreenInfo.height = Height;
  AppActive.store(1);
  SetupGraphics(Width, Height, nullptr);
  dc_ = GetDC(nullptr);
}

SceneHandheld::~SceneHandheld() {
  if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
  ShutdownGraphics();
  AppActive.store(0);
}

bool SceneHandheld::Ready() const {
  return BackBuffer != nullptr && ScreenInfo.outputMode == OUTPUT_DIRECT && dc_ != nullptr;
}

Surface* PatternSurface(int width, int height, int (*pattern)(int x, int y)) {
  Surface* surface = CreateSurface(width, height);
  if (surface == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PutSurfacePixel(surface, x, y, pattern(x, y));
  }
  return surface;
}
