// Animated sprites: a strip of equal cells side by side, one cell shown per
// step, presented as the union of where the sprite was and where it is.
#pragma once

#include <cstdint>

#include "platform/wince.h"

struct Surface;

struct Sprite {
  Surface* picture;  // the strip of cells
  std::int32_t cellWidth;
  std::int32_t cellHeight;  // the strip's height
  std::int32_t x;           // current top-left on the screen
  std::int32_t y;
  std::int32_t previousX;  // position presented last
  std::int32_t previousY;
  std::int32_t phase;       // left edge of the current cell in the strip
  std::int32_t stripWidth;  // cell count x cell width
  std::int32_t motion;      // a direction in degrees or a speed, as the scene uses it
};

// A zero-filled record on the local heap, or null.
Sprite* CreateSprite(Surface* picture, std::int32_t cellWidth, std::int32_t cellHeight,
                     std::int32_t cellCount);

// Frees the record (not its picture); null does nothing.
void FreeSprite(Sprite* sprite);

// The current position becomes the previous one.
void SetSpritePosition(Sprite* sprite, std::int32_t x, std::int32_t y);

// Draws the current cell into the back buffer, skipping the strip's key, and
// moves on to the next cell, back to the first after the last.
void StepSprite(Sprite* sprite);

// Presents the old and new rectangles, then remembers the new position.
void PresentSprite(HDC dc, Sprite* sprite);
