// The textured ball of scene slot 6: picture 2002 wrapped on a sphere through
// three precomputed 190 x 190 tables, turned by scrolling the texture columns.
#pragma once

#include <cstdint>

#include "demo/fixed_math.h"
#include "platform/wince.h"

struct Surface;

inline constexpr std::int32_t SphereWindow = 190;  // the window is square
inline constexpr std::int32_t SphereCells = SphereWindow * SphereWindow;
inline constexpr int SpherePictureId = 2002;

// The ball's radius, the window's middle and the half-height of the tilted
// rings, in Fixed: 26 %, 50 % and 10 % of the window.
inline constexpr Fixed SphereRadius = (IntToFixed(SphereWindow) * 26) / 100;
inline constexpr Fixed SphereCentre = IntToFixed(SphereWindow) / 2;
inline constexpr Fixed SphereTilt = (IntToFixed(SphereWindow) * 10) / 100;

// Index k = x + y * SphereWindow for window pixel (x, y).
extern std::uint8_t SphereU[SphereCells];     // texture column before scrolling
extern std::uint8_t SphereV[SphereCells];     // texture row
extern std::uint8_t SphereMask[SphereCells];  // 1 where the pixel belongs to the ball

extern std::int32_t SphereScroll;  // texture column offset, 0..189
extern std::int32_t SphereX;       // window's left edge on the screen
extern std::int32_t SphereY;       // window's top edge
extern Surface* SphereTexture;     // null outside slot 6

// Window pixel of point j (0 its lowest, 90 its rightmost) of latitude ring i
// (0 the top, 179 the bottom), kept inside the window.
Vec2 SphereMapPoint(std::int32_t ring, std::int32_t point);

// Sweeps 180 rings of 360 points through the tilted projection.
void BuildSphereMap();

void SphereSetup();
// Without a texture the ball is not drawn; the window is still presented.
void SphereDraw(HDC dc);
void SphereRelease();
