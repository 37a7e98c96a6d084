/*
 * Canvas keeps colour and coverage per pixel in two row-major vectors of width * height entries.
 * Coverage starts at 1, fully covered, for every pixel. Paint fills every pixel by supersampling a
 * shading function. Blend mixes a colour into one pixel and does nothing off the canvas.
 */
#include "canvas.h"

namespace art {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      colour_(static_cast<std::size_t>(width * height)),
      alpha_(static_cast<std::size_t>(width * height), 1.0) {}

void Canvas::Paint(int samples, const std::function<Rgb(double x, double y)>& shade) {
  const double step = 1.0 / samples;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Rgb sum;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // Samples sit at the centres of an n x n subgrid. With samples = 2 the step is 0.5, so
          // the offsets are 0.25 and 0.75 in each direction.
          sum = sum + shade(x + (sx + 0.5) * step, y + (sy + 0.5) * step);
        }
      }
      // Divides by the number of samples, which is samples squared, to get the average.
      at(x, y) = sum * (1.0 / (samples * samples));
    }
  }
}

void Canvas::Blend(int x, int y, Rgb colour, double opacity) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  at(x, y) = Mix(at(x, y), colour, Clamp01(opacity));
}

}  // namespace art
