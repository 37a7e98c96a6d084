#include "demo/solid_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "platform/cpu_meter.h"
#include "words/app_words.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

// With this corner order FaceNormal gives normals pointing into the solid.
const std::int32_t SolidFaces[SolidFaceCount][4] = {
    {0, 1, 6, 7},   {1, 2, 5, 6},     {2, 3, 4, 5},    {7, 6, 10, 11}, {6, 5, 9, 10},
    {5, 4, 8, 9},   {11, 10, 14, 15}, {10, 9, 13, 14}, {9, 8, 12, 13}, {15, 14, 1, 0},
    {14, 13, 2, 1}, {13, 12, 3, 2},   {15, 0, 7, 11},  {3, 12, 8, 4},
};

// Not of unit length: the shade grows with the face's area.
const Vec3 LightVector = {-1024, -1024, -1024};

SolidState Solid;

namespace {

constexpr std::int32_t FocalFactor = 256;
constexpr std::int32_t BoxMargin = 30;
constexpr std::int32_t PresentTop = 40;
constexpr std::int32_t PresentHeight = 120;
constexpr std::int32_t NearestDistance = 200;
constexpr std::int32_t LeftTurn = 1000;   // in tenths of a pixel
constexpr std::int32_t RightTurn = 5401;  // in tenths of a pixel
constexpr DWORD FramePause = 5;

void WidenBox(const Vec2& p) {
  Solid.box.minX = std::min(Solid.box.minX, p.x);
  Solid.box.maxX = std::max(Solid.box.maxX, p.x);
  Solid.box.minY = std::min(Solid.box.minY, p.y);
  Solid.box.maxY = std::max(Solid.box.maxY, p.y);
}

void DrawFaceEdges(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  WidenBox(a);
  WidenBox(b);
  WidenBox(c);
  WidenBox(d);
  DrawLine(a.x, a.y, b.x, b.y, SolidEdgeColour);
  DrawLine(b.x, b.y, c.x, c.y, SolidEdgeColour);
  DrawLine(c.x, c.y, d.x, d.y, SolidEdgeColour);
  DrawLine(d.x, d.y, a.x, a.y, SolidEdgeColour);
}

}  // namespace

void SolidPrepare() {
  if (Solid.prepared == 1) return;
  Solid.prepared = 1;
  for (Vec3& v : Solid.vertices) {
    v = {IntToFixed(v.x), IntToFixed(v.y), IntToFixed(v.z)};
  }
  for (int i = 0; i < 16; ++i) {
    const int v = 31 + 14 * i;
    Solid.shadeTable[i] = static_cast<std::uint8_t>(NearestColour(RGB(0, v, v)));
  }
}

void StepSolidAngles() {
  // ax and ay run 1..360 (RotatePoint wraps 360 to 0); az takes even values.
  Solid.angles[0] = Solid.angles[0] % 360 + 1;
  Solid.angles[1] = Solid.angles[1] % 360 + 1;
  Solid.angles[2] = (Solid.angles[2] + 2) % 360;
}

void TransformSolidCorners() {
  for (int i = 0; i < SolidCorners; ++i) {
    Vec3& r = Solid.rotatedVertices[i];
    r = Solid.vertices[i];
    RotatePoint(r, Solid.angles[0], Solid.angles[1], Solid.angles[2]);
    r.z += Solid.distance * 1024;
    Vec2& p = Solid.screenVertices[i];
    ProjectPoint(r, p, FocalFactor);
    p.x += Solid.centreX10 / 10;
    p.y += Solid.centreY;
  }
}

Vec3 SolidFaceNormal(int face) {
  const std::int32_t* corners = SolidFaces[face];
  Vec3 normal{};
  FaceNormal(normal, Solid.rotatedVertices[corners[1]], Solid.rotatedVertices[corners[2]],
             Solid.rotatedVertices[corners[0]]);
  return normal;
}

// Mended: some faces' normals are too long for a 32-bit squared length, so
// the scaling sums in 64 bits; for all others this is exactly NormaliseVector.
bool SolidFacePasses(const Vec3& normal) {
  Vec3 unit = normal;
  NormaliseVectorWide(unit);
  // Kept quirk: the normals point into the solid, so the faces that pass are the far ones.
  return unit.z < 0;
}

int SolidShadeIndex(const Vec3& normal) {
  // Kept quirk: the unnormalised normal sets the shade, which cycles with the face's area.
  const std::int32_t s = std::abs(FixedRound(DotProduct(normal, LightVector)));
  return (s / 6) % 16;
}

void StepSolidMotion() {
  if (Solid.distance >= NearestDistance + 1) {
    Solid.distance -= 1;
    Solid.drift = -1;
    return;
  }
  if (Solid.centreX10 < LeftTurn) Solid.drift = +1;
  if (Solid.centreX10 >= RightTurn) Solid.drift = -1;
  Solid.centreX10 += Solid.drift;
}

void SolidDraw(HDC dc, std::int32_t variant) {
  StepSolidAngles();
  SolidRender(variant);
  CountCycles(variant == 0   ? SolidEdgesFrameCycles
              : variant == 1 ? SolidCulledFrameCycles
                             : SolidShadedFrameCycles);
  // Kept quirk: an empty frame still presents its (negative) box.
  // A frame that drew nothing passes a box of negative width; Present clips.
  Present(dc, Solid.box.minX, PresentTop, Solid.box.maxX - Solid.box.minX, PresentHeight);
  Sleep(FramePause);
}

void SolidRender(std::int32_t variant) {
  TransformSolidCorners();
  Solid.box = {Graphics.screen.width, Graphics.screen.height, 0, 0};
  for (int f = 0; f < SolidFaceCount; ++f) {
    const std::int32_t a = SolidFaces[f][0], b = SolidFaces[f][1], c = SolidFaces[f][2],
                       d = SolidFaces[f][3];
    bool drawn = true;
    Vec3 normal{};
    if (variant != 0) {
      normal = SolidFaceNormal(f);
      drawn = SolidFacePasses(normal);
    }
    if (drawn) {
      const Vec2 &pa = Solid.screenVertices[a], &pb = Solid.screenVertices[b],
                 &pc = Solid.screenVertices[c], &pd = Solid.screenVertices[d];
      if (variant == 0 || variant == 1) {
        DrawFaceEdges(pa, pb, pc, pd);
      } else {
        FillQuad(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y, pd.x, pd.y,
                 Solid.shadeTable[SolidShadeIndex(normal)]);
      }
    }
    StepSolidMotion();
  }
  Solid.box.minX -= BoxMargin;
  Solid.box.maxX += BoxMargin;
}

void FillQuad(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, std::int32_t x3, std::int32_t y3, int colour) {
  const std::int32_t width = Graphics.screen.width;
  std::int32_t ymin = std::min({y0, y1, y2, y3});
  std::int32_t ymax = std::max({y0, y1, y2, y3});
  if (ymin < 0) ymin = 0;
  if (ymax > Graphics.screen.height) ymax = Graphics.screen.height;
  // Kept quirk: a quad with any horizontal edge is skipped whole.
  if (y0 == y3 || y1 == y0 || y2 == y1 || y3 == y2) return;

  const std::int32_t edges[4][4] = {
      {x3, y3, x0, y0}, {x0, y0, x1, y1}, {x1, y1, x2, y2}, {x2, y2, x3, y3}};
  // Kept quirk: row ymax and each row's right end are never filled.
  for (std::int32_t i = ymin; i < ymax; ++i) {
    std::int32_t left = width;
    std::int32_t right = -1;
    for (const auto& e : edges) {
      const std::int32_t xs = e[0], ys = e[1], xe = e[2], ye = e[3];
      if (i >= std::min(ys, ye) && i <= std::max(ys, ye)) {
        const std::int32_t x = xs + ((i - ys) * (xe - xs)) / (ye - ys);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (left < 0) left = 0;
    if (right > width - 1) right = width - 1;
    DrawSpan(left, right, i, colour);
    Solid.box.minX = std::min(Solid.box.minX, left);
    Solid.box.maxX = std::max(Solid.box.maxX, right);
    Solid.box.minY = std::min(Solid.box.minY, ymin);
    Solid.box.maxY = std::max(Solid.box.maxY, ymax);
  }
}
