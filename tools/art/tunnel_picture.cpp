// Picture 1006, behind the ball cloud: a tiled tunnel receding into the dark
// middle of the screen, where the bright balls turn.
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"
#include "quantize.h"
#include "shapes.h"

namespace art {

IndexedImage MakeTunnelPicture() {
  Canvas canvas(640, 240);
  canvas.Paint(3, [](double x, double y) {
    const double dx = (x - 320) / 1.0, dy = (y - 116) * 2.2;
    // A rounded-square cross-section: the walls look like a corridor.
    const double r = std::pow(std::pow(std::fabs(dx), 4) + std::pow(std::fabs(dy), 4), 0.25) + 1e-6;
    const double depth = 2000 / r;  // distance into the tunnel
    const double around = std::atan2(dy, dx) / (2 * kPi) + 0.5;
    const int ring = static_cast<int>(std::floor(depth / 2.2));
    const int column = static_cast<int>(std::floor(around * 24));
    const bool tile = (ring + column) % 2 == 0;
    const double fu = depth / 2.2 - ring, fv = around * 24 - column;
    const bool groove = fu < 0.1 || fv < 0.06;
    const Rgb near[] = {Hex(0x3A1060), Hex(0x10406A)};
    Rgb colour = tile ? near[0] : near[1];
    colour = Mix(colour, Mix(Hex(0x6030A0), Hex(0x2090A0), fv), 0.35 * (1 - fu));
    if (groove) colour = Mix(colour, Hex(0x60E0F0), 0.5);
    // Light falls off with depth; far away everything fades to black.
    const double fog = std::exp(-depth / 16.0);
    const double glow = 0.25 * std::exp(-std::pow((depth - 8.0) / 3.0, 2));
    return Mix(Hex(0x02020A), colour, std::clamp(fog * 1.25 + glow, 0.0, 1.0));
  });
  return QuantizeToColourCount(canvas, 76, 0.85);
}

}  // namespace art
