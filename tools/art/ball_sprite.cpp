// Picture 2003: a small glossy orange ball, lit from the upper left.
#include <cmath>

#include "canvas.h"
#include "pictures.h"
#include "quantize.h"
#include "sprite_outline.h"
#include "sprite_painter.h"

namespace art {

IndexedImage MakeBallSprite() {
  constexpr int kSize = 13;
  constexpr double kCentre = 6.5, kRadius = 6.4;
  Canvas canvas(kSize, kSize);
  const double lx = -0.5, ly = -0.6, lz = 0.62;  // towards the light, unit length
  // Design units are canvas pixels.
  PaintSprite(canvas, 0, 0, kSize, kSize, 1.0, [&](double x, double y, Rgb* colour, bool* covered) {
    const double nx = (x - kCentre) / kRadius;
    const double ny = (y - kCentre) / kRadius;
    const double r2 = nx * nx + ny * ny;
    *covered = r2 <= 1;
    if (!*covered) return;
    const double nz = std::sqrt(1 - r2);
    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    // Reflection of the light about the normal, seen from the front.
    const double rz = 2 * (nx * lx + ny * ly + nz * lz) * nz - lz;
    const double gloss = std::pow(std::max(0.0, rz), 24);
    const Rgb base = Mix(Hex(0x501008), Hex(0xF06020), 0.15 + 0.85 * diffuse);
    *colour = Mix(base, Hex(0xFFFFF0), gloss);
  });
  AddOutline(canvas, Hex(0x301008));
  return QuantizeToDevicePalette(canvas, {.diffusion = 0.35, .keyIndex = kSpriteKey});
}

}  // namespace art
