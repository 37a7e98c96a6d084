// The screen the program was written for, which the binding reports in
// place of the desktop's. The binding has no device configuration: this is
// its one statement of the size, the emulated device's default screen.
#pragma once

inline constexpr int HandheldScreenWidth = 640;
inline constexpr int HandheldScreenHeight = 240;
