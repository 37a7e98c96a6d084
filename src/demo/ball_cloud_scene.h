// The ball cloud of scene slot 8: 36 keyed balls on a random grid in a plane
// that turns in front of the viewer, drawn nearest first at their projected
// places. Chosen once per run; later passes go on turning the same cloud.
#pragma once

#include <cstdint>

#include "demo/fixed_math.h"
#include "platform/wince.h"

struct Surface;

inline constexpr int BallCount = 36;
inline constexpr std::int32_t BallSize = 13;
inline constexpr Fixed BallDepthOffset = 25600;

struct BallScreenEntry {
  std::int32_t x;
  std::int32_t y;
  std::int32_t depth;  // turned z plus the depth offset
};

// Made on the first entry to slot 8 and kept for the rest of the run.
struct BallsState {
  Vec3 cloud[BallCount] = {};              // model places, z = 0
  BallScreenEntry screen[BallCount] = {};  // rewritten every frame, nearest first
  std::int32_t angles[3] = {0, 0, 0};      // about x, y and z, in degrees
  Surface* picture = nullptr;              // null until a set-up loads it
};
extern BallsState Balls;

// Does its work only while the picture is missing.
void BallsSetup();

// The frame's angle steps: +3, +3 and -2 degrees, each kept in its own range.
void StepBallAngles();

// Turns, projects and sorts the cloud into Balls.screen at the given angles.
void PlaceBalls(std::int32_t ax, std::int32_t ay, std::int32_t az);

void BallsDraw(HDC dc);
