/*
 * Runs a scene of wandering and flying sprites held in the global Sprites. SpritesSetup loads and
 * keys both strips, then creates every record with a random position and a random direction or
 * speed. Any failure releases everything, so SpritesDraw finds either a complete scene or nothing
 * to draw. Each frame moves and steps every sprite into the back buffer before presenting any, and
 * SpritesRelease frees the strips and records and resets the state.
 */
#include "demo/sprite_scene.h"

#include "assets/picture.h"
#include "demo/fixed_math.h"
#include "demo/sprite.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/cpu_meter.h"
#include "words/app_words.h"
#include "words/resource_ids.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

SpritesState Sprites;

namespace {

constexpr std::int32_t WanderStep = 10;
constexpr std::int32_t FlyerCellWidth = 40;
constexpr std::int32_t FlyerCellHeight = 42;
constexpr std::int32_t FlyerCells = 4;
constexpr std::int32_t PlacementMargin = 40;  // sprites are placed this far inside the edges

// Random() taken as unsigned, modulo n; 0 when n leaves nothing to choose,
// as on a screen no larger than the placement margin.
std::int32_t RandomBelow(std::int32_t n) {
  const DWORD value = Random();
  return n > 0 ? static_cast<std::int32_t>(value % static_cast<DWORD>(n)) : 0;
}

std::int32_t FlyerSpeed() {
  // Pixels per frame, 2 to 11.
  return RandomBelow(10) + 2;
}

// SpritesRelease leaves every slot null, so after a failed or released setup SpritesDraw skips the
// frame.
bool SceneComplete() {
  for (const Sprite* sprite : Sprites.wanderSprites) {
    if (sprite == nullptr) return false;
  }
  for (const Sprite* sprite : Sprites.flyerSprites) {
    if (sprite == nullptr) return false;
  }
  return true;
}

}  // namespace

std::int32_t WrapWander(std::int32_t v, std::int32_t extent) {
  // With extent 240, x = -41 becomes 280 and x = 281 becomes -40, while -40 and 280 stay.
  if (v < -WanderMargin) v = extent + WanderMargin;
  if (v > extent + WanderMargin) v = -WanderMargin;
  return v;
}

void MoveWanderer(Sprite* sprite) {
  std::int32_t x = sprite->x;
  std::int32_t y = sprite->y;
  MoveByAngle(x, y, sprite->motion, WanderStep);
  SetSpritePosition(sprite, WrapWander(x, Graphics.screen.width),
                    WrapWander(y, Graphics.screen.height));
}

void MoveFlyer(Sprite* sprite) {
  const std::int32_t lowest = Graphics.screen.height - PlacementMargin;
  // A flyer moves left by its speed and drifts up or down by at most two pixels, held between the
  // top and the lowest placement row.
  std::int32_t x = sprite->x - sprite->motion;
  std::int32_t y = sprite->y + RandomBelow(5) - 2;
  if (y < 0) y = 0;
  if (y > lowest) y = lowest;
  // Once past the left margin, it re-enters off the right edge at a new random height and speed.
  if (x < -FlyerMargin) {
    x = Graphics.screen.width + FlyerMargin;
    y = RandomBelow(lowest);
    sprite->motion = FlyerSpeed();
  }
  SetSpritePosition(sprite, x, y);
}

void SpritesSetup() {
  Sprites.flyerStrip = LoadPicture(Instance, FlyerStripId);
  Sprites.wanderStrip = LoadPicture(Instance, WanderStripId);
  // Mended: without both strips and every record the scene shows nothing
  // rather than half a flock, and gives back what it made at once.
  Surface* flyerStrip = Sprites.flyerStrip;
  Surface* wanderStrip = Sprites.wanderStrip;
  // Returning through SpritesRelease frees whichever strip did load.
  if (flyerStrip == nullptr || wanderStrip == nullptr) return SpritesRelease();
  SetSurfaceKey(flyerStrip, 0, 0);
  SetSurfaceKey(wanderStrip, 0, 0);

  // Wanderer cells are square, with the strip's height as their side; a zero height gives zero
  // cells rather than a division by zero.
  const std::int32_t side = wanderStrip->height;
  for (Sprite*& slot : Sprites.wanderSprites) {
    Sprite* sprite =
        CreateSprite(wanderStrip, side, side, side > 0 ? wanderStrip->width / side : 0);
    slot = sprite;
    if (sprite == nullptr) return SpritesRelease();
    // One of the 35 directions 3, 13, ... 343 degrees.
    sprite->motion = RandomBelow(35) * 10 + 3;
    sprite->x = sprite->previousX = RandomBelow(Graphics.screen.width - PlacementMargin);
    sprite->y = sprite->previousY = RandomBelow(Graphics.screen.height - PlacementMargin);
    // A random starting cell: an index 0 to 19 times the cell width.
    sprite->phase = RandomBelow(20) * sprite->cellWidth;
  }
  for (Sprite*& slot : Sprites.flyerSprites) {
    Sprite* sprite = CreateSprite(flyerStrip, FlyerCellWidth, FlyerCellHeight, FlyerCells);
    slot = sprite;
    if (sprite == nullptr) return SpritesRelease();
    // Previous equals current, so the first present covers a single rectangle off the right edge.
    sprite->x = sprite->previousX = Graphics.screen.width + FlyerMargin;
    sprite->y = sprite->previousY = RandomBelow(Graphics.screen.height - PlacementMargin);
    sprite->motion = FlyerSpeed();
  }
  CountCycles(SpritesSetupCycles);
}

void SpritesDraw(HDC dc) {
  if (!SceneComplete()) return;
  for (Sprite* sprite : Sprites.wanderSprites) {
    MoveWanderer(sprite);
    StepSprite(sprite);
  }
  for (Sprite* sprite : Sprites.flyerSprites) {
    MoveFlyer(sprite);
    StepSprite(sprite);
  }
  CountCycles(SpritesFrameCycles);
  // Everything is drawn before anything is presented, so overlapping
  // sprites reach the screen together.
  for (Sprite* sprite : Sprites.wanderSprites) PresentSprite(dc, sprite);
  for (Sprite* sprite : Sprites.flyerSprites) PresentSprite(dc, sprite);
}

void SpritesRelease() {
  FreeSurface(Sprites.wanderStrip);
  FreeSurface(Sprites.flyerStrip);
  for (Sprite* sprite : Sprites.wanderSprites) FreeSprite(sprite);
  for (Sprite* sprite : Sprites.flyerSprites) FreeSprite(sprite);
  Sprites = SpritesState{};
}
