// Picture 2002: a small blue planet with continents, ice caps and clouds,
// seamless across column 190 so that it wraps round the turning ball. Rows
// run from the north pole (row 0) to the south pole (row 179).
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"
#include "quantize.h"
#include "shapes.h"

namespace art {
namespace {

constexpr int kSize = 200, kWrap = 190, kRows = 180;

Rgb PlanetColour(double u, double v) {
  const double longitude = 2 * kPi * u / kWrap;
  const double latitude = kPi * std::clamp(v, 0.0, double(kRows)) / kRows;  // 0 at the top
  const double px = std::sin(latitude) * std::cos(longitude);
  const double py = std::sin(latitude) * std::sin(longitude);
  const double pz = std::cos(latitude);
  const double land = Fractal3(px * 2.2 + 7, py * 2.2, pz * 2.2, 5, 11);
  const double detail = Fractal3(px * 9, py * 9, pz * 9, 3, 23);
  const double cloud = Fractal3(px * 4 + 3, py * 4, pz * 7, 4, 37);
  const double polar = std::fabs(pz);

  Rgb colour;
  if (land < 0.5) {
    const Rgb sea[] = {Hex(0x082060), Hex(0x1040A0), Hex(0x2878D0), Hex(0x40A8E0)};
    colour = Ramp(sea, SmoothStep(0.25, 0.5, land) * 0.85 + detail * 0.15);
  } else {
    const double height = SmoothStep(0.5, 0.7, land);
    const double dry = SmoothStep(0.55, 0.8, detail + 0.4 * (1 - polar) - 0.25);
    const Rgb lowland[] = {Hex(0xD8C880), Hex(0x58A038), Hex(0x2C7028)};
    colour = Ramp(lowland, 0.3 + 0.7 * height * (1 - dry));
    colour = Mix(colour, Hex(0xC89850), dry * 0.8);
    colour = Mix(colour, Hex(0x806850), SmoothStep(0.72, 0.8, land));
  }
  const double ice = SmoothStep(0.94, 0.97, polar + 0.08 * (detail - 0.5));
  colour = Mix(colour, Hex(0xF0F8FF), ice);
  colour = Mix(colour, Hex(0xFFFFFF), 0.8 * SmoothStep(0.6, 0.7, cloud));
  return colour;
}

}  // namespace

IndexedImage MakePlanetTexture() {
  Canvas canvas(kSize, kSize);
  canvas.Paint(2, [](double x, double y) { return PlanetColour(std::fmod(x, kWrap), y); });
  return QuantizeToDevicePalette(canvas, {.diffusion = 0.8});
}

}  // namespace art
