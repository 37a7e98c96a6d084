// Sprites are drawn with a dark rim where they meet their transparent
// surroundings, so that they read on any background.
#pragma once

#include "canvas.h"

namespace art {

// Coverage at one half or more is opaque; opaque pixels next to a transparent
// one (or the canvas edge) take the rim colour.
void AddOutline(Canvas& canvas, Rgb rim);

}  // namespace art
