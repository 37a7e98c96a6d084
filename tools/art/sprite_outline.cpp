/*
 * Darkens a sprite's boundary in two passes: first it marks every opaque pixel with a transparent
 * or off-canvas neighbour, then it blends those toward the rim colour.
 */
#include "sprite_outline.h"

#include <vector>

namespace art {

void AddOutline(Canvas& canvas, Rgb rim) {
  const int w = canvas.width(), h = canvas.height();
  // Pixels off the canvas count as transparent, so opaque pixels on the canvas border always take
  // the rim.
  auto opaque = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && canvas.alpha(x, y) >= 0.5;
  };
  std::vector<bool> edge(static_cast<std::size_t>(w * h), false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      edge[static_cast<std::size_t>(y * w + x)] =
          opaque(x, y) &&
          (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1));
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The blend is 80 percent rim; alpha is left as it was.
      if (edge[static_cast<std::size_t>(y * w + x)])
        canvas.at(x, y) = Mix(canvas.at(x, y), rim, 0.8);
    }
  }
}

}  // namespace art
