#include "demo/sphere_scene.h"

#include <cstdint>

#include "assets/picture.h"
#include "demo/fixed_math.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/cpu_meter.h"
#include "words/app_words.h"
#include "words/resource_ids.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

SphereState Sphere;

namespace {

constexpr std::int32_t Rings = 180;       // latitude, top to bottom
constexpr std::int32_t RingPoints = 360;  // around each ring, from its lowest point
constexpr std::int32_t TextureColumns = 190;

}  // namespace

Vec2 SphereMapPoint(std::int32_t ring, std::int32_t point) {
  const Fixed halfWidth = FixedMul(SinTable[ring], SphereRadius);
  const Fixed halfHeight = FixedMul(SinTable[ring], SphereTilt);
  const Fixed ringY = SphereCentre - FixedMul(CosTable[ring], SphereRadius);
  Vec2 p{FixedRound(FixedMul(SinTable[point], halfWidth) + SphereCentre),
         FixedRound(FixedMul(CosTable[point], halfHeight) + ringY)};
  if (p.x >= SphereWindow) p.x = SphereWindow - 1;
  if (p.y >= SphereWindow) p.y = SphereWindow - 1;
  return p;
}

void BuildSphereMap() {
  for (std::int32_t i = 0; i < Rings; ++i) {
    for (std::int32_t j = 0; j < RingPoints; ++j) {
      const Vec2 p = SphereMapPoint(i, j);
      const std::int32_t k = p.x + p.y * SphereWindow;
      // Kept quirk: the texture column wraps in a byte.
      // Later points overwrite earlier ones; the column keeps its low byte.
      Sphere.u[k] = static_cast<std::uint8_t>(359 - j);
      Sphere.v[k] = static_cast<std::uint8_t>(i);
      Sphere.mask[k] = 1;
    }
  }
  for (std::int32_t y = 0; y < SphereWindow; ++y) {
    const std::uint8_t* row = Sphere.mask + y * SphereWindow;
    std::int32_t first = 0;
    while (first < SphereWindow && row[first] != 1) ++first;
    std::int32_t end = SphereWindow;
    while (end > first && row[end - 1] != 1) --end;
    Sphere.rowFirst[y] = static_cast<std::uint8_t>(first);
    Sphere.rowEnd[y] = static_cast<std::uint8_t>(end);
  }
}

void SphereSetup() {
  BuildSphereMap();
  CountCycles(SphereSetupCycles);
  Sphere.scroll = 0;
  Sphere.x = (Graphics.screen.width - SphereWindow) / 2;
  Sphere.y = (Graphics.screen.height - SphereWindow) / 2;
  Sphere.texture = LoadPicture(Instance, SphereTextureId);
}

namespace {

// Whether every texel the ball can show lies in the texture and the whole
// window in the back buffer, so that no bounds test can fail.
bool WindowInside(const Surface* texture) {
  return texture->width >= TextureColumns && texture->height >= Rings && !NoBackBuffer() &&
         Sphere.x >= 0 && Sphere.y >= 0 && Sphere.x + SphereWindow <= Graphics.backBuffer->width &&
         Sphere.y + SphereWindow <= Graphics.backBuffer->height;
}

}  // namespace

void SphereDraw(HDC dc) {
  // Mended: without its texture the ball is left out and the background
  // shows.
  const Surface* texture = Sphere.texture;
  if (texture != nullptr && WindowInside(texture)) {
    // The same pixels as below, through row addresses, with this frame's
    // scrolled column of each of the 256 stored ones looked up once.
    std::uint8_t scrolled[256];
    for (std::int32_t u = 0; u < 256; ++u) scrolled[u] = (u + Sphere.scroll) % TextureColumns;
    for (std::int32_t y = 0; y < SphereWindow; ++y) {
      std::uint8_t* to = BackPixelAddress(Sphere.x, Sphere.y + y);
      for (std::int32_t x = Sphere.rowFirst[y]; x < Sphere.rowEnd[y]; ++x) {
        const std::int32_t k = y * SphereWindow + x;
        if (Sphere.mask[k] != 1) continue;
        to[x] = *SurfacePixelAddress(texture, scrolled[Sphere.u[k]], Sphere.v[k]);
      }
    }
  } else if (texture != nullptr) {
    for (std::int32_t y = 0; y < SphereWindow; ++y) {
      for (std::int32_t x = Sphere.rowFirst[y]; x < Sphere.rowEnd[y]; ++x) {
        const std::int32_t k = y * SphereWindow + x;
        if (Sphere.mask[k] != 1) continue;
        const int colour =
            GetSurfacePixel(texture, (Sphere.u[k] + Sphere.scroll) % TextureColumns, Sphere.v[k]);
        PutBackPixel(Sphere.x + x, Sphere.y + y, colour);
      }
    }
  }
  Sphere.scroll = (Sphere.scroll + 1) % TextureColumns;
  CountCycles(SphereFrameCycles);
  Present(dc, Sphere.x, Sphere.y, SphereWindow, SphereWindow);
}

void SphereRelease() {
  if (Sphere.texture != nullptr) FreeSurface(Sphere.texture);
  Sphere.texture = nullptr;
}
