// The textured ball of scene slot 6: picture 2002 wrapped on a sphere through
// three precomputed 190 x 190 tables, turned by scrolling the texture columns.
#pragma once

#include <cstdint>

#include "demo/fixed_math.h"
#include "platform/wince.h"

struct Surface;

inline constexpr std::int32_t SphereWindow = 190;  // the window is square
inline constexpr std::int32_t SphereCells = SphereWindow * SphereWindow;

// The ball's radius, the window's middle and the half-height of the tilted
// rings, in Fixed: 26 %, 50 % and 10 % of the window.
inline constexpr Fixed SphereRadius = (IntToFixed(SphereWindow) * 26) / 100;
inline constexpr Fixed SphereCentre = IntToFixed(SphereWindow) / 2;
inline constexpr Fixed SphereTilt = (IntToFixed(SphereWindow) * 10) / 100;

struct SphereState {
  // Index k = x + y * SphereWindow for window pixel (x, y); zero until the
  // first set-up, which is the only writer.
  std::uint8_t u[SphereCells] = {};     // texture column before scrolling
  std::uint8_t v[SphereCells] = {};     // texture row
  std::uint8_t mask[SphereCells] = {};  // 1 where the pixel belongs to the ball
  // Each window row's first ball pixel and the one past its last (equal on a
  // row without any), so that a frame skips the empty margins.
  std::uint8_t rowFirst[SphereWindow] = {};
  std::uint8_t rowEnd[SphereWindow] = {};

  std::int32_t scroll = 0;     // texture column offset, 0..189
  std::int32_t x = 0;          // window's left edge on the screen
  std::int32_t y = 0;          // window's top edge
  Surface* texture = nullptr;  // null outside slot 6
};
extern SphereState Sphere;

// Window pixel of point j (0 its lowest, 90 its rightmost) of latitude ring i
// (0 the top, 179 the bottom), kept inside the window.
Vec2 SphereMapPoint(std::int32_t ring, std::int32_t point);

// Sweeps 180 rings of 360 points through the tilted projection.
void BuildSphereMap();

void SphereSetup();
// Without a texture the ball is not drawn; the window is still presented.
void SphereDraw(HDC dc);
void SphereRelease();
