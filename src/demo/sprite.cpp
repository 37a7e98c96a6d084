/*
 * Keeps per-sprite records that step through a horizontal strip of equal cells and remember two
 * positions. Callers set the position, then StepSprite draws the current cell into the back buffer
 * and advances phase, and PresentSprite presents the old and new rectangles together.
 */
#include "demo/sprite.h"

#include "graphics/draw.h"
#include "graphics/screen_output.h"

#include "platform/forbidden.h"

Sprite* CreateSprite(Surface* picture, std::int32_t cellWidth, std::int32_t cellHeight,
                     std::int32_t cellCount) {
  auto* sprite = static_cast<Sprite*>(LocalAlloc(LMEM_ZEROINIT, sizeof(Sprite)));
  if (sprite == nullptr) return nullptr;
  sprite->picture = picture;
  sprite->cellWidth = cellWidth;
  sprite->cellHeight = cellHeight;
  sprite->stripWidth = cellCount * cellWidth;
  return sprite;
}

void FreeSprite(Sprite* sprite) {
  if (sprite != nullptr) LocalFree(sprite);
}

void SetSpritePosition(Sprite* sprite, std::int32_t x, std::int32_t y) {
  sprite->previousX = sprite->x;
  sprite->previousY = sprite->y;
  sprite->x = x;
  sprite->y = y;
}

void StepSprite(Sprite* sprite) {
  BlitSurface(sprite->x, sprite->y, sprite->cellWidth, sprite->cellHeight, sprite->picture,
              sprite->phase, 0);
  sprite->phase += sprite->cellWidth;
  // With 4 cells of width 40, stripWidth is 160 and phase runs 0, 40, 80, 120, then back to 0.
  if (sprite->phase >= sprite->stripWidth) sprite->phase = 0;
}

void PresentSprite(HDC dc, Sprite* sprite) {
  PresentTwo(dc, sprite->x, sprite->y, sprite->previousX, sprite->previousY, sprite->cellWidth,
             sprite->cellHeight);
  sprite->previousX = sprite->x;
  sprite->previousY = sprite->y;
}
