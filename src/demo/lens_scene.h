// The magnifying lens: a 140-pixel disc that drifts over the background and
// bounces off the screen edges, showing the picture enlarged inside its rim.
#pragma once

#include <cstdint>

#include "platform/wince.h"

inline constexpr std::int32_t LensSize = 140;
inline constexpr std::int32_t LensDepth = 35;

// LensSize x LensSize source offsets (sy * LensSize + sx), row by row; null
// outside the scene or when the block could not be had.
extern std::int32_t* LensTable;
extern std::int32_t LensX;   // left edge of the square on the screen
extern std::int32_t LensY;   // top edge
extern std::int32_t LensDX;  // -5 or +5
extern std::int32_t LensDY;  // -2 or +2

// Radius inside which pixels are displaced.
std::int32_t LensRim(std::int32_t size, std::int32_t depth);

// Writes the size x size source offsets into table.
void FillLensTable(std::int32_t* table, std::int32_t size, std::int32_t depth);

// Allocates LensTable and fills it; LensTable stays null when memory is short.
void BuildLensTable(std::int32_t size, std::int32_t depth);

// Takes one step and turns at the edges; the turn acts from the next step.
void MoveLens();

void LensSetup();
void LensDraw(HDC dc);
void LensRelease();
