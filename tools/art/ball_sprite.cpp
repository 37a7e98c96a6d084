// Picture 2003: a small glossy orange ball, lit from the upper left.
#include <cmath>

#include "canvas.h"
#include "pictures.h"
#include "quantize.h"
#include "sprite_outline.h"

namespace art {

IndexedImage MakeBallSprite() {
  constexpr int kSize = 13;
  constexpr double kCentre = 6.5, kRadius = 6.4;
  constexpr int kSamples = 4;
  Canvas canvas(kSize, kSize);
  const double lx = -0.5, ly = -0.6, lz = 0.62;  // towards the light, unit length
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      Rgb sum;
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double nx = (x + (sx + 0.5) / kSamples - kCentre) / kRadius;
          const double ny = (y + (sy + 0.5) / kSamples - kCentre) / kRadius;
          const double r2 = nx * nx + ny * ny;
          if (r2 > 1) continue;
          ++inside;
          const double nz = std::sqrt(1 - r2);
          const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
          // Reflection of the light about the normal, seen from the front.
          const double rz = 2 * (nx * lx + ny * ly + nz * lz) * nz - lz;
          const double gloss = std::pow(std::max(0.0, rz), 24);
          const Rgb base = Mix(Hex(0x501008), Hex(0xF06020), 0.15 + 0.85 * diffuse);
          sum = sum + Mix(base, Hex(0xFFFFF0), gloss);
        }
      }
      canvas.alpha(x, y) = inside / double(kSamples * kSamples);
      canvas.at(x, y) = inside ? sum * (1.0 / inside) : Rgb{};
    }
  }
  AddOutline(canvas, Hex(0x301008));
  return QuantizeToDevicePalette(canvas, {.diffusion = 0.35, .keyIndex = kSpriteKey});
}

}  // namespace art
