#include "demo/sphere_scene.h"

#include <cstdint>

#include "assets/picture.h"
#include "demo/fixed_math.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"
#include "shell/resource_ids.h"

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
}

void SphereSetup() {
  BuildSphereMap();
  Sphere.scroll = 0;
  Sphere.x = (ScreenInfo.width - SphereWindow) / 2;
  Sphere.y = (ScreenInfo.height - SphereWindow) / 2;
  Sphere.texture = LoadPicture(Instance, SphereTextureId);
}

void SphereDraw(HDC dc) {
  // Without its texture the ball is left out and the background shows.
  if (Sphere.texture != nullptr) {
    for (std::int32_t y = 0; y < SphereWindow; ++y) {
      for (std::int32_t x = 0; x < SphereWindow; ++x) {
        const std::int32_t k = y * SphereWindow + x;
        if (Sphere.mask[k] != 1) continue;
        const int colour = GetSurfacePixel(
            Sphere.texture, (Sphere.u[k] + Sphere.scroll) % TextureColumns, Sphere.v[k]);
        PutBackPixel(Sphere.x + x, Sphere.y + y, colour);
      }
    }
  }
  Sphere.scroll = (Sphere.scroll + 1) % TextureColumns;
  Present(dc, Sphere.x, Sphere.y, SphereWindow, SphereWindow);
}

void SphereRelease() {
  if (Sphere.texture != nullptr) FreeSurface(Sphere.texture);
  Sphere.texture = nullptr;
}
