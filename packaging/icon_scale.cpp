#include "icon_scale.h"

#include <cstring>

namespace icon {

Rgba Enlarge(const Rgba& image, std::uint32_t factor) {
  Rgba out{image.width * factor, image.height * factor, {}};
  out.pixels.resize(std::size_t{out.width} * out.height * 4);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      const std::uint8_t* from =
          image.pixels.data() + (std::size_t{y / factor} * image.width + x / factor) * 4;
      std::memcpy(out.pixels.data() + (std::size_t{y} * out.width + x) * 4, from, 4);
    }
  }
  return out;
}

Rgba Halve(const Rgba& image) {
  constexpr unsigned kBlock = 4;  // pixels in a 2x2 block
  Rgba out{image.width / 2, image.height / 2, {}};
  out.pixels.resize(std::size_t{out.width} * out.height * 4);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      unsigned alpha = 0;
      unsigned colour[3] = {};
      for (std::uint32_t dy = 0; dy < 2; ++dy) {
        for (std::uint32_t dx = 0; dx < 2; ++dx) {
          const std::uint8_t* from =
              image.pixels.data() + (std::size_t{2 * y + dy} * image.width + 2 * x + dx) * 4;
          for (int c = 0; c < 3; ++c) colour[c] += from[c] * unsigned{from[3]};
          alpha += from[3];
        }
      }
      std::uint8_t* to = out.pixels.data() + (std::size_t{y} * out.width + x) * 4;
      if (alpha == 0) continue;  // left clear
      for (int c = 0; c < 3; ++c)
        to[c] = static_cast<std::uint8_t>((colour[c] + alpha / 2) / alpha);
      to[3] = static_cast<std::uint8_t>((alpha + kBlock / 2) / kBlock);
    }
  }
  return out;
}

bool ScaleTo(const Rgba& image, std::uint32_t size, Rgba* out) {
  const std::uint32_t half = image.width / 2;
  if (half == 0 || image.width % 2 != 0 || size == 0 || size % half != 0) return false;
  const std::uint32_t halves = size / half;  // the size in half widths
  *out = halves % 2 == 0 ? Enlarge(image, halves / 2) : Halve(Enlarge(image, halves));
  return true;
}

}  // namespace icon
