// Picture 2000: four frames of a bee beating its wings.
#include <array>

#include "bee.h"
#include "pictures.h"
#include "quantize.h"
#include "sprite_outline.h"

namespace art {

IndexedImage MakeBeeStrip() {
  constexpr int kCellWidth = 40, kCellHeight = 42;
  // The angles go raised, middle, lowered, middle, so the four frames loop into a smooth beat.
  constexpr std::array<double, 4> kWingAngles = {0.15, 0.7, 1.25, 0.7};
  Canvas canvas(kCellWidth * 4, kCellHeight);
  for (int frame = 0; frame < 4; ++frame) {
    // Each frame is painted into its own 40-wide cell, starting at x = frame * 40.
    PaintSprite(canvas, frame * kCellWidth, 0, kCellWidth, kCellHeight, 1.0,
                BeeShape(kWingAngles[static_cast<std::size_t>(frame)]));
  }
  // The outline runs once, over all the frames together.
  AddOutline(canvas, Hex(0x201410));
  return QuantizeToDevicePalette(canvas, {.diffusion = 0.3, .keyIndex = kSpriteKey});
}

}  // namespace art
