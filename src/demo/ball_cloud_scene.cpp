#include "demo/ball_cloud_scene.h"

#include <cstdint>
#include <utility>

#include "assets/picture.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"

#include "platform/forbidden.h"

Vec3 BallCloud[BallCount];
BallScreenEntry BallScreen[BallCount];
std::int32_t BallAngles[3] = {0, 0, 0};
Surface* BallPicture = nullptr;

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
  if (BallPicture != nullptr) return;
  BallPicture = LoadKeyedPicture(Instance, BallPictureId, 0, 0);
  for (Vec3& ball : BallCloud) {
    ball.x = RandomGridValue();
    ball.y = RandomGridValue();
    ball.z = 0;
  }
  BallAngles[0] = 0;
  BallAngles[1] = 0;
  BallAngles[2] = 0;
}

void PlaceBalls(std::int32_t ax, std::int32_t ay, std::int32_t az) {
  for (int i = 0; i < BallCount; ++i) {
    Vec3 v = BallCloud[i];
    RotatePoint(v, ax, ay, az);
    v.z += BallDepthOffset;
    Vec2 p{};
    ProjectPoint(v, p, FocalFactor);
    BallScreen[i] = {p.x + ScreenWidth / 2, p.y + ScreenHeight / 2, v.z};
  }
  // Kept quirk: the nearest ball is drawn first, so farther ones cover it.
  // Nearest first; equal depths are exchanged too.
  for (int i = 0; i < BallCount - 1; ++i) {
    for (int j = i + 1; j < BallCount; ++j) {
      if (BallScreen[i].depth >= BallScreen[j].depth) std::swap(BallScreen[i], BallScreen[j]);
    }
  }
}

void StepBallAngles() {
  // Kept quirk: the z angle skips 0 and keeps odd values.
  // az never returns to 0 once it has left it, so it keeps odd values.
  BallAngles[0] += 3;
  if (BallAngles[0] >= 360) BallAngles[0] = 0;
  BallAngles[1] += 3;
  if (BallAngles[1] >= 360) BallAngles[1] = 0;
  BallAngles[2] -= 2;
  if (BallAngles[2] <= 0) BallAngles[2] = 359;
}

void BallsDraw(HDC dc) {
  StepBallAngles();
  PlaceBalls(BallAngles[0], BallAngles[1], BallAngles[2]);
  // Without the picture there is nothing to draw; the next entry retries.
  if (BallPicture != nullptr) {
    for (const BallScreenEntry& ball : BallScreen) {
      BlitSurface(ball.x - BallHalf, ball.y - BallHalf, BallSize, BallSize, BallPicture, 0, 0);
    }
  }
  Present(dc, PresentX, PresentY, PresentWidth, PresentHeight);
}
