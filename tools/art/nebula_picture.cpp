// Picture 1004, behind the spinning planet: deep space with a glowing nebula
// of many hues, dust lanes, and stars of every size, some with glints.
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"
#include "prng.h"
#include "quantize.h"
#include "shapes.h"

namespace art {
namespace {

Rgb Nebula(double x, double y) {
  // Warp the lookup by another noise so the clouds swirl.
  const double wx = x / 150 + 1.6 * Fractal2(x / 200, y / 200, 3, 71);
  const double wy = y / 150 + 1.6 * Fractal2(x / 200 + 9, y / 200, 3, 72);
  const double gas = Fractal2(wx, wy, 6, 73);
  const double hue = Fractal2(x / 260 + 4, y / 180, 3, 74);
  const double dust = Fractal2(x / 60, y / 60, 5, 75);
  const Rgb palette[] = {Hex(0x1020A0), Hex(0x6020B0), Hex(0xD03090), Hex(0xF08040), Hex(0x20A0B0)};
  // Stretching hue from 0..1 to -0.15..1.15 lets the outer palette stops show over wider areas.
  const Rgb tint = Ramp(palette, hue * 1.3 - 0.15);
  // Gas below 0.38 leaves empty space; above 0.78 the cloud has its full tint.
  const double density = SmoothStep(0.38, 0.78, gas);
  // Brighter along a diagonal band through the picture.
  const double band = std::exp(-std::pow((y - 120 - (x - 320) * 0.25) / 90, 2));
  Rgb colour = Mix(Hex(0x04040E), tint, density * (0.45 + 0.65 * band));
  colour = Mix(colour, Hex(0xFFF0F0), 0.35 * SmoothStep(0.72, 0.9, gas) * band);
  // Dense dust darkens the colour by up to 60 percent.
  colour = colour * (1 - 0.6 * SmoothStep(0.55, 0.72, dust));
  return colour;
}

void Star(Canvas& canvas, double cx, double cy, double size, Rgb colour) {
  // The loop reaches six sizes out: size 0.5 covers 4 pixels each way and size 1.6 covers 10.
  const int reach = static_cast<int>(size * 6) + 1;
  for (int y = static_cast<int>(cy) - reach; y <= cy + reach; ++y) {
    for (int x = static_cast<int>(cx) - reach; x <= cx + reach; ++x) {
      // Offsets are measured from pixel centres, so a star at a fractional position spreads
      // unevenly over its neighbours.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double core = std::exp(-(dx * dx + dy * dy) / (size * size));
      // Only stars larger than 0.9 get glints: a thin horizontal and vertical streak that fades
      // along its length in proportion to the size.
      const double glint =
          size > 0.9 ? 0.6 * std::exp(-std::fabs(dx) * 1.6 / size) * std::exp(-dy * dy * 3) +
                           0.6 * std::exp(-std::fabs(dy) * 1.6 / size) * std::exp(-dx * dx * 3)
                     : 0.0;
      // Core and glint can add past 1, so the blend weight is capped.
      canvas.Blend(x, y, colour, std::min(1.0, core + glint));
    }
  }
}

}  // namespace

IndexedImage MakeNebulaPicture() {
  Canvas canvas(640, 240);
  canvas.Paint(2, Nebula);
  // A fixed seed gives the same star field every run.
  Prng random(1004);
  const Rgb tints[] = {Hex(0xFFFFFF), Hex(0xC8D8FF), Hex(0xFFE8B0), Hex(0xFFC0C0)};
  for (int i = 0; i < 900; ++i) {
    const double x = random.Range(0, 640), y = random.Range(0, 240);
    const double roll = random.Unit();
    // About 1.5 percent of the stars are large and get glints.
    const double size = roll > 0.985 ? random.Range(1.0, 1.6) : random.Range(0.35, 0.7);
    Star(canvas, x, y, size, tints[random.Below(4)]);
  }
  return QuantizeToColourCount(canvas, 126, 0.9);
}

}  // namespace art
