// The bee of the flyer strip and the program icon, facing left, in a design
// box of 40 x 42 units.
#pragma once

#include "sprite_painter.h"

namespace art {

constexpr double kBeeWidth = 40, kBeeHeight = 42;

// wingAngle: radians from straight up towards the tail; about 0.15 is raised,
// 1.25 lowered.
ShapeFunction BeeShape(double wingAngle);

}  // namespace art
