#include "demo/ball_cloud_scene.h"

#include <cstdint>
#include <utility>

#include "assets/picture.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/cpu_meter.h"
#include "words/app_words.h"
#include "words/resource_ids.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

BallsState Balls;

namespace {

constexpr std::int32_t FocalFactor = 256;
constexpr std::int32_t GridSteps = 10;
constexpr Fixed GridSpacing = 1536;  // 1.5 units
constexpr Fixed GridStart = -7680;   // -7.5 units
constexpr std::int32_t BallHalf = 6;
constexpr std::int32_t PresentX = 160;
constexpr std::int32_t PresentY = 0;
constexpr std::int32_t PresentWidth = 320;
constexpr std::int32_t PresentHeight = 210;

Fixed RandomGridValue() {
  return static_cast<Fixed>(Random() % GridSteps) * GridSpacing + GridStart;
}

}  // namespace

void BallsSetup() {
  if (Balls.picture != nullptr) return;
  Balls.picture = LoadKeyedPicture(Instance, BallPictureId, 0, 0);
  for (Vec3& ball : Balls.cloud) {
    ball.x = RandomGridValue();
    ball.y = RandomGridValue();
    ball.z = 0;
  }
  Balls.angles[0] = 0;
  Balls.angles[1] = 0;
  Balls.angles[2] = 0;
  CountCycles(BallsSetupCycles);
}

void PlaceBalls(std::int32_t ax, std::int32_t ay, std::int32_t az) {
  for (int i = 0; i < BallCount; ++i) {
    Vec3 v = Balls.cloud[i];
    RotatePoint(v, ax, ay, az);
    v.z += BallDepthOffset;
    Vec2 p{};
    ProjectPoint(v, p, FocalFactor);
    Balls.screen[i] = {p.x + Graphics.screen.width / 2, p.y + Graphics.screen.height / 2, v.z};
  }
  // Kept quirk: the nearest ball is drawn first, so farther ones cover it.
  // Nearest first; equal depths are exchanged too.
  for (int i = 0; i < BallCount - 1; ++i) {
    for (int j = i + 1; j < BallCount; ++j) {
      if (Balls.screen[i].depth >= Balls.screen[j].depth)
        std::swap(Balls.screen[i], Balls.screen[j]);
    }
  }
}

void StepBallAngles() {
  // Kept quirk: the z angle skips 0 and keeps odd values.
  // az never returns to 0 once it has left it, so it keeps odd values.
  Balls.angles[0] += 3;
  if (Balls.angles[0] >= 360) Balls.angles[0] = 0;
  Balls.angles[1] += 3;
  if (Balls.angles[1] >= 360) Balls.angles[1] = 0;
  Balls.angles[2] -= 2;
  if (Balls.angles[2] <= 0) Balls.angles[2] = 359;
}

void BallsDraw(HDC dc) {
  StepBallAngles();
  PlaceBalls(Balls.angles[0], Balls.angles[1], Balls.angles[2]);
  // Without the picture there is nothing to draw; the next entry retries.
  if (Balls.picture != nullptr) {
    for (const BallScreenEntry& ball : Balls.screen) {
      BlitSurface(ball.x - BallHalf, ball.y - BallHalf, BallSize, BallSize, Balls.picture, 0, 0);
    }
  }
  CountCycles(BallsFrameCycles);
  Present(dc, PresentX, PresentY, PresentWidth, PresentHeight);
}
