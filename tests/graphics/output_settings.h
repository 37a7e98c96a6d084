// The screen's record as it is before any detection or set-up, for tests
// that run either more than once.
#pragma once

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"

inline void ResetOutputSettings() {
  Graphics.greyShift = 0;
  Graphics.screen = ScreenInfoRecord{};
}
