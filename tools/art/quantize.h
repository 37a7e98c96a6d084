// Turning a painted canvas into an indexed picture made of device colours.
#pragma once

#include <vector>

#include "canvas.h"
#include "indexed_image.h"

namespace art {

struct QuantizeOptions {
  // Share of the rounding error carried to the neighbours (0 = none, 1 = full
  // Floyd-Steinberg). Large calm pictures like 1; small sprites look cleaner
  // with less.
  double diffusion = 1.0;
  // Device index that marks transparent pixels (canvas alpha below one half),
  // or -1 for an opaque picture. It is never used for a visible pixel.
  int keyIndex = -1;
};

// A picture over the whole device palette: 256 table entries, pixel values
// equal to device indices.
IndexedImage QuantizeToDevicePalette(const Canvas& canvas, const QuantizeOptions& options);

// A picture whose table holds exactly colourCount distinct device colours, the
// ones the canvas needs most, each used by at least one pixel.
IndexedImage QuantizeToColourCount(const Canvas& canvas, int colourCount, double diffusion);

}  // namespace art
