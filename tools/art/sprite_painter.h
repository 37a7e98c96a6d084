// Painting a sprite from a shape function given in its own design units.
#pragma once

#include <functional>

#include "canvas.h"

namespace art {

// Fills colour and *covered for a point in design units.
using ShapeFunction = std::function<void(double x, double y, Rgb* colour, bool* covered)>;

// Paints the shape into the canvas rectangle at (left, top), with design unit
// (0, 0) at that corner and scale canvas pixels per unit. Coverage becomes the
// canvas alpha; colour is averaged over the covered samples.
void PaintSprite(Canvas& canvas, int left, int top, int width, int height, double scale,
                 const ShapeFunction& shape);

}  // namespace art
