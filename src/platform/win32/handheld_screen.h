// The screen the program was written for, which the binding reports in
// place of the desktop's.
#pragma once

inline constexpr int HandheldScreenWidth = 640;
inline constexpr int HandheldScreenHeight = 240;
