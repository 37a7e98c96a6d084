// Picture 1005, around the fire: a brick chimney breast with a stone-framed
// hearth. The hearth is sooty black around the block where the flames burn,
// so the fire sits inside it; candles and a clock stand on the mantel.
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"
#include "quantize.h"
#include "shapes.h"

namespace art {
namespace {

constexpr double kMantelTop = 64, kMantelBottom = 84;
constexpr double kOpeningLeft = 106, kOpeningRight = 534;  // inside the pillars
constexpr double kPillarWidth = 30;

Rgb Brick(double x, double y) {
  const int row = static_cast<int>(std::floor(y / 12));
  const double shifted = x + (row % 2) * 16;
  const int column = static_cast<int>(std::floor(shifted / 32));
  const double fx = shifted - column * 32, fy = y - row * 12;
  if (fx < 2 || fy < 2) return Hex(0x6A5A50) * (0.7 + 0.3 * Noise2(x / 2, y / 2, 81));
  const double tone = Hash01(column, row, 82);
  Rgb brick = Mix(Hex(0x7A2A1C), Hex(0xB85038), tone);
  brick = Mix(brick, Hex(0x5A3A30), 0.3 * Hash01(column, row, 83));
  brick = brick * (0.85 + 0.25 * Fractal2(x / 6, y / 6, 3, 84));
  if (fy < 3.5) brick = brick * 0.8;  // shadow under the mortar above
  return brick;
}

Rgb Stone(double x, double y) {
  const int block = static_cast<int>(std::floor((y - kMantelBottom) / 31));
  const double fy = y - kMantelBottom - block * 31;
  Rgb stone = Mix(Hex(0x8A8070), Hex(0xC8BCA8), Fractal2(x / 14, y / 14, 4, 85));
  stone = stone * (0.85 + 0.2 * Hash01(block, x < 320 ? 0 : 1, 86));
  if (fy < 2) stone = Hex(0x4A4038);
  return stone;
}

Rgb Mantel(double x, double y) {
  const double grain = Fractal2(x / 90, y / 2.5, 4, 87);
  Rgb wood = Mix(Hex(0x4A2810), Hex(0x9A6030), grain);
  if (y < kMantelTop + 3) wood = Mix(wood, Hex(0xD8A060), 0.5);
  if (y > kMantelBottom - 4) wood = wood * 0.6;
  return wood;
}

// Inside the hearth: near-black soot with the faintest back wall, and a
// dim glow of embers on the logs at the bottom.
Rgb Hearth(double x, double y) {
  Rgb back = Brick(x * 0.8 + 40, y * 0.8) * 0.12;
  back = Mix(back, Hex(0x050303), SmoothStep(230, 160, y) * 0.6);
  const double logA = EllipseRadius(x, y, 260, 226, 120, 8, -0.05);
  const double logB = EllipseRadius(x, y, 390, 228, 110, 7, 0.06);
  if (std::min(logA, logB) < 1) {
    Rgb log = Hex(0x201008) * (0.6 + 0.6 * Noise2(x / 4, y / 2, 88));
    const double crack = Fractal2(x / 7, y / 3, 3, 89);
    log = Mix(log, Hex(0xA02810), SmoothStep(0.62, 0.75, crack));
    return log;
  }
  if (y > 232) return Hex(0x18100C) * (0.7 + 0.5 * Noise2(x / 2, y / 2, 90));
  return back;
}

bool Candle(double x, double y, double cx, Rgb* colour) {
  if (std::fabs(x - cx) < 5 && y > 36 && y < kMantelTop) {
    *colour = Mix(Hex(0xF0E4C8), Hex(0xA89878), SmoothStep(-5, 5, x - cx));
    return true;
  }
  if (std::fabs(x - cx) < 9 && y >= kMantelTop - 4 && y < kMantelTop) {
    *colour = Hex(0xC8A040);  // brass holder
    return true;
  }
  const double flame = EllipseRadius(x, y, cx, 29 + (y < 29 ? 0 : 0), 2.8, y < 29 ? 7 : 4);
  if (flame < 1) {
    *colour = Mix(Hex(0xFFFFE0), Hex(0xF8A020), flame);
    return true;
  }
  return false;
}

bool Clock(double x, double y, Rgb* colour) {
  const double cx = 320, cy = 40;
  const double d = std::hypot(x - cx, y - cy);
  if (d > 22) return false;
  if (d > 18) {
    *colour = Mix(Hex(0x6A3A18), Hex(0xB07840), SmoothStep(0, 1, (cy - y) / 22 + 0.5));
    return true;
  }
  *colour = Hex(0xF0E8D0);
  const double angle = std::atan2(y - cy, x - cx);
  const double tick = std::fmod(angle / (kPi / 6) + 12.5, 1.0);
  if (d > 14 && d < 17 && std::fabs(tick - 0.5) < 0.12) *colour = Hex(0x302018);
  // Ten past ten.
  if (SegmentDistance(x, y, cx, cy, cx - 8, cy - 5) < 1.1 ||
      SegmentDistance(x, y, cx, cy, cx + 10, cy - 9) < 0.8 || d < 1.8) {
    *colour = Hex(0x201410);
  }
  return true;
}

Rgb Fireplace(double x, double y) {
  Rgb colour;
  if (y >= kMantelBottom && x >= kOpeningLeft && x < kOpeningRight) return Hearth(x, y);
  if (y >= kMantelBottom && x >= kOpeningLeft - kPillarWidth && x < kOpeningRight + kPillarWidth) {
    colour = Stone(x, y);
    // The pillars' inner faces are in shadow.
    const double inner = std::min(std::fabs(x - kOpeningLeft), std::fabs(x - kOpeningRight));
    return colour * (0.55 + 0.45 * SmoothStep(0, 12, inner));
  }
  if (y >= kMantelTop && y < kMantelBottom && x > kOpeningLeft - kPillarWidth - 14 &&
      x < kOpeningRight + kPillarWidth + 14) {
    return Mantel(x, y);
  }
  if (Candle(x, y, 160, &colour) || Candle(x, y, 480, &colour) || Clock(x, y, &colour)) {
    return colour;
  }
  colour = Brick(x, y);
  // Warm light from the fire below and the candles; the far corners are dim.
  const double fireGlow = std::exp(-std::pow(std::hypot(x - 320, (y - 190) * 1.4) / 330, 2));
  const double candleGlow = std::exp(-std::pow(std::hypot(x - 160, y - 29) / 40, 2)) +
                            std::exp(-std::pow(std::hypot(x - 480, y - 29) / 40, 2));
  colour = colour * (0.35 + 0.75 * fireGlow);
  colour = Mix(colour, Hex(0xF8C060), 0.35 * candleGlow);
  // Shadow cast under the mantel shelf.
  if (y >= kMantelBottom)
    colour = colour * (0.6 + 0.4 * SmoothStep(kMantelBottom, kMantelBottom + 10, y));
  return colour;
}

}  // namespace

IndexedImage MakeFireplacePicture() {
  Canvas canvas(640, 240);
  canvas.Paint(2, Fireplace);
  return QuantizeToColourCount(canvas, 52, 0.8);
}

}  // namespace art
