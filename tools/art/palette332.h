// The device shows every picture through its fixed 3-3-2 palette (index bits
// rrrgggbb). The art is built from those very colours, so what we draw is
// exactly what the handheld shows.
#pragma once

#include <cstdint>
#include <vector>

#include "rgb.h"

namespace art {

// 0xRRGGBB of palette index i.
std::uint32_t Colour332(int index);

// The index whose colour is nearest by squared distance; ties go to the lower
// index, as on the device.
int Nearest332(Rgb colour);

// All 256 device colours in index order.
std::vector<std::uint32_t> DeviceColours();

}  // namespace art
