#include "palette332.h"

#include <cmath>

namespace art {

std::uint32_t Colour332(int index) {
  const std::uint32_t red = static_cast<std::uint32_t>(index) & 0xE0;
  const std::uint32_t green = (static_cast<std::uint32_t>(index) << 3) & 0xE0;
  const std::uint32_t blue = (static_cast<std::uint32_t>(index) << 6) & 0xFF;
  return red << 16 | green << 8 | blue;
}

int Nearest332(Rgb colour) {
  // Each channel is independent: pick the nearest level per channel, the
  // lowest level on a tie, which equals the device's full search.
  auto level = [](double v, int step, int count) {
    int best = 0;
    double bestDistance = 1e300;
    for (int i = 0; i < count; ++i) {
      const double d = std::fabs(v - i * step);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return best;
  };
  const int red = level(std::round(colour.r), 32, 8);
  const int green = level(std::round(colour.g), 32, 8);
  const int blue = level(std::round(colour.b), 64, 4);
  return red << 5 | green << 2 | blue;
}

std::vector<std::uint32_t> DeviceColours() {
  std::vector<std::uint32_t> colours(256);
  for (int i = 0; i < 256; ++i) colours[static_cast<std::size_t>(i)] = Colour332(i);
  return colours;
}

}  // namespace art
