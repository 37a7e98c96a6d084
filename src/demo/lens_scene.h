// The magnifying lens: a 140-pixel disc that drifts over the background and
// bounces off the screen edges, showing the picture enlarged inside its rim.
#pragma once

#include <cstdint>

#include "platform/wince.h"

inline constexpr std::int32_t LensSize = 140;
inline constexpr std::int32_t LensDepth = 35;

struct LensState {
  // LensSize x LensSize source offsets (sy * LensSize + sx), row by row; null
  // outside the scene or when the block could not be had.
  std::int32_t* table = nullptr;
  std::int32_t x = 0;        // left edge of the square on the screen
  std::int32_t y = 0;        // top edge
  std::int32_t dx = 0;       // -5 or +5
  std::int32_t dy = 0;       // -2 or +2
  bool tableInside = false;  // every offset names a pixel of the square
  // The picture beneath the square in this frame, top row first, 0 where
  // the square reaches past the picture: indexed by the table's offsets.
  std::uint8_t under[LensSize * LensSize] = {};
};
extern LensState Lens;

// Radius inside which pixels are displaced.
std::int32_t LensRim(std::int32_t size, std::int32_t depth);

// Writes the size x size source offsets into table.
void FillLensTable(std::int32_t* table, std::int32_t size, std::int32_t depth);

// Allocates Lens.table and fills it; the table stays null when memory is short.
void BuildLensTable(std::int32_t size, std::int32_t depth);

// Takes one step and turns at the edges; the turn acts from the next step.
void MoveLens();

void LensSetup();
// Shows the sequencer's current background through the lens.
void LensDraw(HDC dc);
void LensRelease();
