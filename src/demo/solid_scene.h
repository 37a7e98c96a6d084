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

// Corner numbers a, b, c, d of each face; its edges are a-b, b-c, c-d, d-a.
extern const std::int32_t SolidFaces[SolidFaceCount][4];
extern const Vec3 LightVector;

// The scene's state, with the values it has when the program starts. It is
// never reset during a run: the approach is seen once, and the turn and the
// swing carry over from one pass of the loop to the next.
struct SolidState {
  // Whole units until SolidPrepare, Fixed afterwards.
  Vec3 vertices[SolidCorners] = {
      {-10, 30, 10},   {-30, 10, 30},   {-30, -10, 30}, {-10, -30, 10},
      {10, -30, 10},   {30, -10, 30},   {30, 10, 30},   {10, 30, 10},
      {10, -30, -10},  {30, -10, -30},  {30, 10, -30},  {10, 30, -10},
      {-10, -30, -10}, {-30, -10, -30}, {-30, 10, -30}, {-10, 30, -10},
  };
  std::int32_t angles[3] = {0, 0, 0};  // ax, ay, az in degrees
  std::int32_t centreX10 = 3200;       // projection centre x in tenths of a pixel
  std::int32_t centreY = 105;          // projection centre y
  std::int32_t distance = 1000;        // whole units added to every turned z
  std::int32_t drift = 0;              // -1, 0 or +1 per motion step
  std::int32_t prepared = 0;

  // Rewritten every frame.
  Vec3 rotatedVertices[SolidCorners] = {};
  Vec2 screenVertices[SolidCorners] = {};
  SolidBoxRecord box = {};
  // Sixteen palette indices from dark to light cyan; filled by SolidPrepare.
  std::uint8_t shadeTable[16] = {};
};
extern SolidState Solid;

// One-time: corners to Fixed and the shade table. Needs Graphics.paletteEntries.
void SolidPrepare();

// One frame: step the angles, compose, present the touched band, pause.
void SolidDraw(HDC dc, std::int32_t variant);

// Composes the solid in the back buffer, steps the motion, leaves Solid.box.
void SolidRender(std::int32_t variant);

// The parts of a frame, in the order SolidDraw and SolidRender run them.
void StepSolidAngles();
// Turns and projects the corners with the motion state of the frame start.
void TransformSolidCorners();
// Normal of a face from the turned corners; it points into the solid.
Vec3 SolidFaceNormal(int face);
// True when the normal scaled to unit length has a negative z: the far side.
bool SolidFacePasses(const Vec3& normal);
// Which shadeTable entry fills a face with this (unscaled) normal.
int SolidShadeIndex(const Vec3& normal);
// One motion step: the approach first, then the swing.
void StepSolidMotion();

// Fills the quadrilateral row by row (the last row and each row's right end
// left out) and widens Solid.box. A polygon with a horizontal edge is skipped.
void FillQuad(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, std::int32_t x3, std::int32_t y3, int colour);
