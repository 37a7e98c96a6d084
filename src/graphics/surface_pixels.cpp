// Bounded pixel access and the colour key.
#include "graphics/surface.h"

#include <cstddef>

#include "platform/forbidden.h"

std::uint8_t* SurfacePixelAddress(const Surface* surface, std::int32_t x, std::int32_t y) {
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(surface->height) - 1 - y;
  return surface->bits + row * SurfaceStride(surface->width) + x;
}

namespace {

bool Inside(const Surface* surface, std::int32_t x, std::int32_t y) {
  return x >= 0 && x < surface->width && y >= 0 && y < surface->height;
}

}  // namespace

int GetSurfacePixel(const Surface* surface, std::int32_t x, std::int32_t y) {
  if (!Inside(surface, x, y)) return 0;
  return *SurfacePixelAddress(surface, x, y);
}

void PutSurfacePixel(Surface* surface, std::int32_t x, std::int32_t y, int colour) {
  if (!Inside(surface, x, y)) return;
  *SurfacePixelAddress(surface, x, y) = static_cast<std::uint8_t>(colour);
}

int SetSurfaceKey(Surface* surface, std::int32_t x, std::int32_t y) {
  const int key = GetSurfacePixel(surface, x, y);
  surface->key = static_cast<std::uint16_t>(key);
  return key;
}
