// The sprite scene: twelve spinning cans wander in straight lines and wrap
// around the screen edges while six bees fly across from right to left;
// only the rectangles the sprites leave and enter are presented.
#pragma once

#include <cstdint>

#include "platform/wince.h"

struct Sprite;
struct Surface;

inline constexpr std::int32_t WanderCount = 12;
inline constexpr std::int32_t FlyerCount = 6;
inline constexpr std::int32_t WanderMargin = 40;  // how far a wanderer may leave the screen
inline constexpr std::int32_t FlyerMargin = 42;   // flyers start and end this far off screen

// Made by the set-up, all null outside slot 1.
struct SpritesState {
  Surface* wanderStrip = nullptr;  // 24 cells of 30 x 30
  Surface* flyerStrip = nullptr;   // 4 cells of 40 x 42
  Sprite* wanderSprites[WanderCount] = {};
  Sprite* flyerSprites[FlyerCount] = {};
};
extern SpritesState Sprites;

// A wanderer's coordinate past either margin of extent reappears at the
// other; the margins themselves do not wrap.
std::int32_t WrapWander(std::int32_t v, std::int32_t extent);

// One frame's movement, ending with SetSpritePosition.
void MoveWanderer(Sprite* sprite);
void MoveFlyer(Sprite* sprite);

void SpritesSetup();
void SpritesDraw(HDC dc);
void SpritesRelease();
