// The colour key, taken from a pixel.
#include "graphics/surface.h"

#include "platform/forbidden.h"

int SetSurfaceKey(Surface* surface, std::int32_t x, std::int32_t y) {
  const int key = GetSurfacePixel(surface, x, y);
  surface->key = static_cast<std::uint16_t>(key);
  return key;
}
