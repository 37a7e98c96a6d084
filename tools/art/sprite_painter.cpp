/*
 * Rasterises a shape function into a canvas rectangle with 4 x 4 supersampling: the share of
 * samples hit becomes alpha and the hit colours are averaged.
 */
#include "sprite_painter.h"

namespace art {

void PaintSprite(Canvas& canvas, int left, int top, int width, int height, double scale,
                 const ShapeFunction& shape) {
  constexpr int kSamples = 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgb sum;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Rgb colour;
          bool hit = false;
          // Samples sit at sub-pixel centres and are divided by scale to turn canvas pixels into
          // design units.
          shape((x + (sx + 0.5) / kSamples) / scale, (y + (sy + 0.5) / kSamples) / scale, &colour,
                &hit);
          if (hit) {
            sum = sum + colour;
            ++covered;
          }
        }
      }
      canvas.alpha(left + x, top + y) = covered / double(kSamples * kSamples);
      // A pixel with no hits is black with alpha 0; 8 hits of 16 give alpha 0.5 and the mean of
      // those 8 colours.
      canvas.at(left + x, top + y) = covered ? sum * (1.0 / covered) : Rgb{};
    }
  }
}

}  // namespace art
