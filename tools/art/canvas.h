// A picture being painted: full-precision colour plus coverage per pixel.
#pragma once

#include <functional>
#include <vector>

#include "rgb.h"

namespace art {

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  Rgb& at(int x, int y) { return colour_[Index(x, y)]; }
  const Rgb& at(int x, int y) const { return colour_[Index(x, y)]; }

  // Coverage 0..1; pixels below one half become the colour key of a sprite.
  double& alpha(int x, int y) { return alpha_[Index(x, y)]; }
  double alpha(int x, int y) const { return alpha_[Index(x, y)]; }

  // Sets every pixel to the average of shade(x, y) over an n x n grid of
  // sample points inside it, which smooths the edges of shapes.
  void Paint(int samples, const std::function<Rgb(double x, double y)>& shade);

  // Blends colour over a pixel with the given opacity; ignored off the canvas.
  void Blend(int x, int y, Rgb colour, double opacity);

 private:
  int Index(int x, int y) const { return y * width_ + x; }

  int width_, height_;
  std::vector<Rgb> colour_;
  std::vector<double> alpha_;
};

}  // namespace art
