// Picture 1003, behind the turning cyan solid: desert dunes at dusk under a
// violet-to-orange sky with a striped setting sun. Warm colours everywhere,
// so the solid's cool shades stand out.
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"
#include "quantize.h"
#include "shapes.h"

namespace art {
namespace {

constexpr int kWidth = 640, kHeight = 240;
constexpr double kHorizon = 168;

Rgb Sky(double x, double y) {
  const Rgb stops[] = {Hex(0x180C40), Hex(0x4A1C70), Hex(0xA03078), Hex(0xE86050), Hex(0xF8B050)};
  Rgb sky = Ramp(stops, y / kHorizon);
  // A few stars high up.
  const double star = Hash01(static_cast<int>(x), static_cast<int>(y), 31);
  if (star > 0.9975 && y < 70) sky = Mix(sky, Hex(0xFFF0E0), 0.9 - y / 100);
  // The sun, striped towards its bottom.
  const double d = std::hypot(x - 470, y - 122);
  if (d < 52) {
    const double band = std::fmod(y - 70, 11.0);
    const double gap = (y - 112) / 5.5;
    if (y < 112 || band > gap) {
      sky = Mix(Hex(0xFFF080), Hex(0xF86060), SmoothStep(75, 170, y));
    }
  }
  // Thin clouds across the sun.
  const double streak = Fractal2(x / 120, y / 5, 4, 33);
  sky = Mix(sky, Hex(0x582068), 0.7 * SmoothStep(0.6, 0.72, streak) * SmoothStep(60, 100, y));
  return sky;
}

double DuneTop(double x, int layer) {
  const double scale = 160.0 / (layer + 1);
  return kHorizon - 14 + layer * 22 +
         24 * (Fractal2(x / scale + layer * 7.3, layer * 1.9, 3, 40 + layer) - 0.5) +
         6 * std::sin(x / (50.0 + 30 * layer) + layer);
}

Rgb Dune(double x, double y, int layer, double top) {
  const Rgb lit[] = {Hex(0xC86848), Hex(0xE08850), Hex(0xF0A860)};
  const Rgb shade[] = {Hex(0x702840), Hex(0x904038), Hex(0xA85030)};
  // Light from the sun on the right: slopes rising to the right are lit.
  const double slope = DuneTop(x + 1.5, layer) - DuneTop(x - 1.5, layer);
  const double light = SmoothStep(-2, 2, -slope);
  // The crest catches the light; further down the face evens out.
  const double crest = std::exp(-(y - top) / 14);
  Rgb colour = Mix(shade[layer], lit[layer], 0.55 + (light - 0.5) * 0.8 * crest);
  colour = colour * (1 - 0.25 * SmoothStep(top, top + 40, y));
  const double ripple = std::sin(y * 1.1 + 6 * Noise2(x / 45, y / 12, 50 + layer));
  return Mix(colour, colour * 0.85, 0.25 * (ripple + 1) * (y - top) / 40);
}

// A saguaro: trunk and two arms, dark against the sky.
bool Cactus(double x, double y, double baseX, double baseY, double height) {
  const double w = height / 9;
  const bool trunk = std::fabs(x - baseX) < w && y > baseY - height && y < baseY;
  const bool cap = std::hypot(x - baseX, y - (baseY - height)) < w;
  const double ly = baseY - height * 0.55;
  const bool leftArm =
      (std::fabs(x - (baseX - 2.6 * w)) < w * 0.8 && y > ly - height * 0.3 && y < ly) ||
      (x > baseX - 2.6 * w && x < baseX && std::fabs(y - ly) < w * 0.8);
  const double ry = baseY - height * 0.4;
  const bool rightArm =
      (std::fabs(x - (baseX + 2.6 * w)) < w * 0.8 && y > ry - height * 0.25 && y < ry) ||
      (x < baseX + 2.6 * w && x > baseX && std::fabs(y - ry) < w * 0.8);
  return trunk || cap || leftArm || rightArm;
}

}  // namespace

IndexedImage MakeDesertPicture() {
  Canvas canvas(kWidth, kHeight);
  canvas.Paint(2, [](double x, double y) {
    Rgb colour = Sky(x, y);
    for (int layer = 0; layer < 3; ++layer) {
      const double top = DuneTop(x, layer);
      if (y > top) colour = Dune(x, y, layer, top);
      if (layer == 0 && Cactus(x, y, 96, DuneTop(96, 0) + 4, 56)) colour = Hex(0x381838);
      if (layer == 1 && Cactus(x, y, 560, DuneTop(560, 1) + 4, 40)) colour = Hex(0x401830);
    }
    return colour;
  });
  return QuantizeToColourCount(canvas, 47, 0.85);
}

}  // namespace art
