// The direct-output slots and screen geometry as they are before any
// detection or set-up, for tests that run either more than once.
#pragma once

#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "shell/app_words.h"

inline void ResetOutputSettings() {
  StateTable.videoMemory = nullptr;
  StateTable.blitter = nullptr;
  StateTable.firstGrey = 0;
  StateTable.secondGrey = 255;
  StateTable.firstWord = 0x00000000u;
  StateTable.secondWord = 0xFFFFFFFFu;
  GreyShift = 0;
  ScreenInfo = ScreenInfoRecord{};
}
