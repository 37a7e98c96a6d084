// The rotating solid of scene slots 3 to 5: 16 corners and 14 four-cornered
// faces turning about all three axes, drawn as all edges (variant 0), the
// edges of the faces that pass the face test (1), or those faces filled in
// shades of cyan (2). Its state carries over from one pass of the loop to the
// next.
#pragma once

#include <cstdint>

#include "demo/fixed_math.h"
#include "platform/wince.h"

inline constexpr int SolidCorners = 16;
inline constexpr int SolidFaceCount = 14;
inline constexpr int SolidEdgeColour = 255;

struct SolidBoxRecord {
  std::int32_t minX;
  std::int32_t minY;
  std::int32_t maxX;
  std::int32_t maxY;
};

// Whole units until SolidPrepare, Fixed afterwards.
extern Vec3 SolidVertices[SolidCorners];
// Corner numbers a, b, c, d of each face; its edges are a-b, b-c, c-d, d-a.
extern const std::int32_t SolidFaces[SolidFaceCount][4];
extern const Vec3 LightVector;

extern std::int32_t SolidAngles[3];  // ax, ay, az in degrees
extern std::int32_t SolidCentreX10;  // projection centre x in tenths of a pixel
extern std::int32_t SolidCentreY;    // projection centre y
extern std::int32_t SolidDistance;   // whole units added to every turned z
extern std::int32_t SolidDrift;      // -1, 0 or +1 per motion step
extern std::int32_t SolidPrepared;

// Rewritten every frame.
extern Vec3 RotatedVertices[SolidCorners];
extern Vec2 ScreenVertices[SolidCorners];
extern SolidBoxRecord SolidBox;
// Sixteen palette indices from dark to light cyan; filled by SolidPrepare.
extern std::uint8_t ShadeTable[16];

// One-time: corners to Fixed and the shade table. Needs PaletteEntries.
void SolidPrepare();

// One frame: step the angles, compose, present the touched band, pause.
void SolidDraw(HDC dc, std::int32_t variant);

// Composes the solid in the BackBuffer, steps the motion, leaves SolidBox.
void SolidRender(std::int32_t variant);

// The parts of a frame, in the order SolidDraw and SolidRender run them.
void StepSolidAngles();
// Turns and projects the corners with the motion state of the frame start.
void TransformSolidCorners();
// Normal of a face from RotatedVertices; it points into the solid.
Vec3 SolidFaceNormal(int face);
// True when the normal scaled to unit length has a negative z: the far side.
bool SolidFacePasses(const Vec3& normal);
// Which ShadeTable entry fills a face with this (unscaled) normal.
int SolidShadeIndex(const Vec3& normal);
// One motion step: the approach first, then the swing.
void StepSolidMotion();

// Fills the quadrilateral row by row (the last row and each row's right end
// left out) and widens SolidBox. A polygon with a horizontal edge is skipped.
void FillQuad(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, std::int32_t x3, std::int32_t y3, int colour);
