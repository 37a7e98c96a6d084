// Picture 1000, the title: "Do Zeze" in chrome letters over a neon grid and a
// striped sunset - the late-nineties idea of the future, on a palmtop.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "canvas.h"
#include "noise.h"
#include "palette332.h"
#include "pictures.h"
#include "quantize.h"
#include "shapes.h"
#include "text_mask.h"

namespace art {
namespace {

constexpr int kWidth = 640, kHeight = 240;
constexpr double kHorizon = 150;

double Ridge(double x) {
  const double sides = std::pow(std::fabs(x - 320) / 320, 1.5);
  return kHorizon - 6 - 46 * sides * Fractal2(x / 70, 2.5, 4, 101) -
         14 * sides * Noise2(x / 12, 1.5, 102);
}

Rgb Backdrop(double x, double y) {
  if (y < kHorizon) {
    const Rgb sky[] = {Hex(0x080628), Hex(0x2A1060), Hex(0x8A2088), Hex(0xE05078), Hex(0xF8A060)};
    Rgb colour = Ramp(sky, y / kHorizon);
    const double star = Hash01(static_cast<int>(x), static_cast<int>(y), 103);
    if (star > 0.996) colour = Mix(colour, Hex(0xFFFFFF), std::clamp(1.2 - y / 90, 0.0, 1.0));
    const double d = std::hypot(x - 320, y - kHorizon);
    if (d < 80) {
      const double stripe = std::fmod(kHorizon - y, 12.0);
      const double gap = (118 - y) / -4.0;  // gaps widen towards the horizon
      if (y < 118 || stripe > gap) {
        colour = Mix(Hex(0xFFF070), Hex(0xF83890), SmoothStep(kHorizon - 80, kHorizon, y));
      }
    }
    if (y > Ridge(x)) {
      colour = Hex(0x200A40);
      if (y < Ridge(x) + 1.5) colour = Hex(0xC040C0);  // rim light on the ridge
    }
    return colour;
  }
  // The floor: perspective grid glowing out of the dark. Lines are measured
  // in screen pixels so that they stay one to two pixels wide at any depth.
  const double depth = y - kHorizon + 0.5;
  const double z = 60 / depth;
  const double zPerPixel = 60 / (depth * depth);
  const double toRow = std::fabs(z - std::round(z)) / zPerPixel;
  const double across = (x - 320) / depth * 2.0;
  const double toColumn = std::fabs(across - std::round(across)) * depth / 2.0;
  // Lines fade out where they would crowd closer than a few pixels.
  const double rowLine = (1 - SmoothStep(0.4, 1.2, toRow)) * SmoothStep(2.5, 7, depth * depth / 60);
  const double columnLine = (1 - SmoothStep(0.3, 1.0, toColumn)) * SmoothStep(4, 8, depth / 2);
  const double line = std::max(rowLine, columnLine);
  Rgb floor = Mix(Hex(0x12042A), Hex(0x300840), SmoothStep(0, 90, depth));
  const Rgb neon = Mix(Hex(0x60F0F8), Hex(0xF040C0), SmoothStep(0, 60, depth));
  floor = Mix(floor, neon, line);
  return Mix(floor, Hex(0xF070A0), 0.5 * std::exp(-depth / 5));  // haze at the horizon
}

// Chrome: sky reflected above the middle line, warm ground below it.
Rgb Chrome(double t) {
  if (t < 0.52) {
    const Rgb top[] = {Hex(0xFFFFFF), Hex(0x90C8F8), Hex(0x2850B0)};
    return Ramp(top, t / 0.52);
  }
  const Rgb bottom[] = {Hex(0x401020), Hex(0xC05028), Hex(0xF8C070), Hex(0xFFF0C0)};
  return Ramp(bottom, (t - 0.52) / 0.48);
}

double Spread(const TextMask& mask, int x, int y, int radius) {
  double best = 0;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy <= radius * radius + radius)
        best = std::max(best, mask.at(x + dx, y + dy));
    }
  }
  return best;
}

void DrawTitle(Canvas& canvas) {
  const TextMask title("Do Zeze", 6.0, 9.0);
  const int left = (kWidth - title.width()) / 2, top = 4;
  const double inkTop = 2 * 6.0, inkBottom = 13 * 6.0;  // capital rows of the font
  for (int y = -10; y < title.height() + 10; ++y) {
    for (int x = -10; x < title.width() + 10; ++x) {
      const int px = left + x, py = top + y;
      const double shadow = Spread(title, x - 6, y - 6, 2);
      canvas.Blend(px, py, Hex(0x06021A), 0.7 * shadow);
      const double glow = Spread(title, x, y, 6);
      canvas.Blend(px, py, Hex(0xF040C0), 0.35 * glow);
      canvas.Blend(px, py, Hex(0x0A0620), Spread(title, x, y, 3));
      const double cover = title.at(x, y);
      if (cover <= 0) continue;
      Rgb metal = Chrome((y - inkTop) / (inkBottom - inkTop));
      // Bevel: bright where the letter's top edge is near, dark near its bottom.
      if (title.at(x, y - 3) < 0.5) metal = Mix(metal, Hex(0xFFFFFF), 0.6);
      if (title.at(x, y + 3) < 0.5) metal = metal * 0.6;
      canvas.Blend(px, py, metal, cover);
    }
  }
  // A sparkle on the Z.
  for (int i = -9; i <= 9; ++i) {
    const double fade = 1 - std::fabs(i) / 10.0;
    canvas.Blend(left + 218 + i, top + 16, Hex(0xFFFFFF), fade);
    canvas.Blend(left + 218, top + 16 + i, Hex(0xFFFFFF), fade);
  }
}

void DrawLine(Canvas& canvas, std::string_view text, int top, Rgb colour, int left = -1) {
  if (left < 0) left = (kWidth - PlainTextWidth(text)) / 2;
  ForEachInkPixel(text, left + 1, top + 1,
                  [&](int x, int y) { canvas.Blend(x, y, Hex(0x000000), 1); });
  ForEachInkPixel(text, left, top, [&](int x, int y) { canvas.Blend(x, y, colour, 1); });
}

}  // namespace

IndexedImage MakeIntroPicture() {
  Canvas canvas(kWidth, kHeight);
  canvas.Paint(2, Backdrop);
  DrawTitle(canvas);
  DrawLine(canvas, "a pocket demo for handheld PCs", 112, Hex(0xFFF8E0));
  DrawLine(canvas, "640 x 240  *  256 colours  *  4 channels", 200, Hex(0x80F0F8));
  DrawLine(canvas, "v1.3", 222, Hex(0xF8A0D0), kWidth - 60);
  return QuantizeToDevicePalette(canvas, {.diffusion = 0.9});
}

}  // namespace art
