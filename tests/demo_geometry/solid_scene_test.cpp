/*
 * Tests the solid scene on a plain back buffer, with no device. Each test resets Solid and
 * prepares it, and Frame stands for SolidDraw without the present: it steps the angles first and
 * then renders. The tests pin the angle stepping and wrap, the approach and swing motion, the face
 * test and shading of corners transformed by TransformSolidCorners, and what each rendering
 * variant draws. They also check how FillQuad fills rows, clips and grows Solid.box, which
 * SolidDraw uses for its presented band.
 */
#include "demo/solid_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "back_buffer_fixture.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"

namespace {

class SolidSceneTest : public BackBufferTest {
 protected:
  void SetUp() override {
    BackBufferTest::SetUp();
    Solid = SolidState{};  // as the program starts
    SolidPrepare();
  }

  // One frame as SolidDraw composes it, without the presentation.
  static void Frame(std::int32_t variant) {
    StepSolidAngles();
    SolidRender(variant);
  }
};

TEST_F(SolidSceneTest, PrepareConvertsCornersOnceAndMatchesShades) {
  // The corners are scaled only once: -10240 is -10 units, not -10 * 1024.
  SolidPrepare();  // a further call changes nothing
  EXPECT_EQ(Solid.vertices[0].x, -10240);
  EXPECT_EQ(Solid.vertices[0].y, 30720);
  EXPECT_EQ(Solid.vertices[0].z, 10240);
  EXPECT_EQ(Solid.vertices[13].z, -30720);
  const int expected[16] = {4, 5, 9, 9, 13, 14, 18, 18, 18, 22, 23, 27, 27, 31, 31, 31};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Solid.shadeTable[i], expected[i]) << i;
}

TEST_F(SolidSceneTest, FirstFrameOfAllEdgesCoversItsCorners) {
  Frame(0);
  EXPECT_EQ(Solid.angles[0], 1);
  EXPECT_EQ(Solid.angles[1], 1);
  EXPECT_EQ(Solid.angles[2], 2);
  std::int32_t minX = Graphics.screen.width, maxX = 0;
  for (const Vec2& p : Solid.screenVertices) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  // The box is padded by 30 pixels: 313 - 30 = 283, and 328 + 30 - 283 = 75.
  EXPECT_EQ(minX, 313);
  EXPECT_EQ(maxX, 328);
  // SolidDraw presents (minX, 40, maxX - minX, 120): (283, 40, 75, 120).
  EXPECT_EQ(Solid.box.minX, 283);
  EXPECT_EQ(Solid.box.maxX - Solid.box.minX, 75);
  const Extent drawn = Changed();
  EXPECT_EQ(drawn.minX, 313);
  EXPECT_EQ(drawn.maxX, 328);
  EXPECT_EQ(Pixel(Solid.screenVertices[0].x, Solid.screenVertices[0].y), SolidEdgeColour);
  EXPECT_EQ(Solid.distance, 986);
  EXPECT_EQ(Solid.drift, -1);
}

TEST_F(SolidSceneTest, ApproachEndsInFrameFiftyEightThenSwings) {
  // After 57 frames the distance is 202, and two further motion steps bring it to 200, where it
  // stays.
  for (int frame = 1; frame <= 57; ++frame) Frame(0);
  EXPECT_EQ(Solid.distance, 202);
  EXPECT_EQ(Solid.centreX10, 3200);
  StepSolidMotion();
  StepSolidMotion();
  EXPECT_EQ(Solid.distance, 200);
  for (int step = 3; step <= 14; ++step) StepSolidMotion();
  // By step 14, centreX10 has fallen from 3200 to 3188.
  EXPECT_EQ(Solid.centreX10, 3188);
  // The swing turns one step past each end: 999 on the left, 5401 on the right.
  std::int32_t low = Solid.centreX10, high = Solid.centreX10;
  for (int step = 0; step < 20000; ++step) {
    StepSolidMotion();
    low = std::min(low, Solid.centreX10);
    high = std::max(high, Solid.centreX10);
  }
  // Over 20000 steps, centreX10 never goes below 999 or above 5401.
  EXPECT_EQ(low, 999);
  EXPECT_EQ(high, 5401);
  EXPECT_EQ(Solid.distance, 200);
}

TEST_F(SolidSceneTest, AnglesWrapAfterThreeHundredSixtyFrames) {
  // After 360 steps, angles 0 and 1 read 360 and angle 2 reads 0. The first two wrap only on the
  // next step.
  for (int frame = 0; frame < 360; ++frame) StepSolidAngles();
  EXPECT_EQ(Solid.angles[0], 360);
  EXPECT_EQ(Solid.angles[1], 360);
  EXPECT_EQ(Solid.angles[2], 0);
  // 360 turns like 0: the corners are those of the unturned solid.
  TransformSolidCorners();
  // A rotation by 360 leaves the corners where they were.
  EXPECT_EQ(Solid.rotatedVertices[5].x, Solid.vertices[5].x);
  EXPECT_EQ(Solid.rotatedVertices[5].y, Solid.vertices[5].y);
  StepSolidAngles();
  EXPECT_EQ(Solid.angles[0], 1);
  EXPECT_EQ(Solid.angles[2], 2);
}

TEST_F(SolidSceneTest, FaceTestAndShadeWithoutTurning) {
  TransformSolidCorners();
  const Vec3 face1 = SolidFaceNormal(1);
  EXPECT_EQ(face1.x, 0);
  EXPECT_EQ(face1.y, 0);
  // A face whose normal has a negative z passes. Face 1 is 1200 units long straight along -z and
  // gets shade index 8.
  EXPECT_EQ(face1.z, -1228800);
  EXPECT_TRUE(SolidFacePasses(face1));
  EXPECT_EQ(SolidShadeIndex(face1), 8);
  const Vec3 face7 = SolidFaceNormal(7);
  EXPECT_EQ(face7.z, 1228800);
  // Face 7 is the opposite face, with +z, and fails.
  EXPECT_FALSE(SolidFacePasses(face7));
}

// Faces 0, 3, 6 and 9 have normals about 1697 units long, whose squared
// length does not fit 32 bits; they must pass by the sign of their z like
// the rest.
TEST_F(SolidSceneTest, LongNormalsPassBySignOfTheirZ) {
  struct Case {
    std::int32_t ax, ay, face;
    bool passes;
  };
  const Case cases[] = {
      {0, 0, 0, true},
      {0, 0, 6, false},
      {0, 0, 3, false},
      {0, 0, 9, false},
      {90, 0, 6, true},
      {90, 0, 0, true},
      {180, 0, 0, false},
      {180, 0, 6, true},
      {270, 0, 6, false},
      // The first frame: face 9's normal z is -34, far too small for the unit
      // normal's z to reach -1, so the face does not pass.
      {1, 1, 9, false},
  };
  for (const auto& c : cases) {
    Solid.angles[0] = c.ax;
    Solid.angles[1] = c.ay;
    Solid.angles[2] = 0;
    TransformSolidCorners();
    // Each case transforms the corners at its own turn before it tests the face.
    EXPECT_EQ(SolidFacePasses(SolidFaceNormal(c.face)), c.passes)
        << "face " << c.face << " at " << c.ax << ", " << c.ay;
  }
  // Unturned, exactly the far side passes: bevels 0 and 2 and the face 1 between.
  Solid.angles[0] = Solid.angles[1] = 0;
  TransformSolidCorners();
  // Unturned, only faces 0, 1 and 2 pass.
  for (int f = 0; f < SolidFaceCount; ++f) {
    EXPECT_EQ(SolidFacePasses(SolidFaceNormal(f)), f <= 2) << "face " << f;
  }
}

TEST_F(SolidSceneTest, VariantsDrawOnlyWhatPassesTheTest) {
  struct Case {
    std::int32_t variant;
    bool edgeColour;  // edges in 255, or fills from Solid.shadeTable
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    // The fixture is set up again so that each variant starts from a clean buffer and a fresh
    // Solid.
    SetUp();
    Solid.angles[0] = 40, Solid.angles[1] = 40, Solid.angles[2] = 80;
    SolidRender(c.variant);
    const Extent drawn = Changed();
    ASSERT_GT(drawn.count, 0) << c.variant;
    for (std::int32_t y = drawn.minY; y <= drawn.maxY; ++y) {
      for (std::int32_t x = drawn.minX; x <= drawn.maxX; ++x) {
        const int p = Pixel(x, y);
        if (p == Background) continue;
        if (c.edgeColour) {
          // Variants 0 and 1 draw edges only, in the edge colour. Variant 2 fills every pixel with
          // a colour from the shade table.
          ASSERT_EQ(p, SolidEdgeColour) << c.variant;
        } else {
          ASSERT_NE(std::find(Solid.shadeTable, Solid.shadeTable + 16, p), Solid.shadeTable + 16)
              << x << "," << y;
        }
      }
    }
    // The box reaches at least 30 pixels past the drawn pixels on both sides.
    EXPECT_LE(Solid.box.minX, drawn.minX - 30);
    EXPECT_GE(Solid.box.maxX, drawn.maxX + 30);
  }
}

TEST_F(SolidSceneTest, VariantZeroDrawsTheEdgesOfAllFourteenFaces) {
  // At a turn where the face test would drop some faces, the first
  // rendering still draws every face's four edges, and nothing else.
  Solid.angles[0] = 40, Solid.angles[1] = 40, Solid.angles[2] = 80;
  SolidRender(0);
  // Each snapshot is the whole back buffer, read row by row.
  auto picture = [this] {
    std::vector<int> all;
    for (std::int32_t y = 0; y < Height; ++y) {
      for (std::int32_t x = 0; x < Width; ++x) all.push_back(Pixel(x, y));
    }
    return all;
  };
  const std::vector<int> rendered = picture();
  // The buffer is cleared and every face's four edges are drawn straight with DrawLine. Variant 0
  // has to give exactly the same picture.
  FillBox(0, 0, Width, Height, Background);
  for (const auto& face : SolidFaces) {
    for (int k = 0; k < 4; ++k) {
      const Vec2& from = Solid.screenVertices[face[k]];
      const Vec2& to = Solid.screenVertices[face[(k + 1) % 4]];
      DrawLine(from.x, from.y, to.x, to.y, SolidEdgeColour);
    }
  }
  EXPECT_TRUE(rendered == picture());
  int culled = 0;
  for (int f = 0; f < SolidFaceCount; ++f) culled += !SolidFacePasses(SolidFaceNormal(f));
  // At least one face has to fail the face test here, which proves the turn really does put
  // variant 0 to the test.
  EXPECT_GT(culled, 0) << "a turn at which the test drops faces";
}

TEST_F(SolidSceneTest, CulledVariantsDrawLessThanAllEdges) {
  Solid.angles[0] = 40, Solid.angles[1] = 40, Solid.angles[2] = 80;
  SolidRender(0);
  // The count of changed pixels for variant 0 is the baseline for the comparison with variant 1.
  const int all = Changed().count;
  SetUp();
  Solid.angles[0] = 40, Solid.angles[1] = 40, Solid.angles[2] = 80;
  SolidRender(1);
  const int culled = Changed().count;
  EXPECT_GT(culled, 0);
  EXPECT_LT(culled, all);
}

TEST_F(SolidSceneTest, FillQuadRowsLeaveOutLastRowAndRightEnd) {
  // The box is set to an empty box, with its minimum at the screen size and its maximum at 0, so
  // that FillQuad's growth shows.
  Solid.box = {Graphics.screen.width, Graphics.screen.height, 0, 0};
  // The corners of this diamond are (100, 100), (110, 105), (100, 110) and (90, 105), and the fill
  // colour is 42.
  FillQuad(100, 100, 110, 105, 100, 110, 90, 105, 42);
  struct Row {
    std::int32_t y, first, last;  // last < first: nothing drawn
  };
  // Rows 100 and 110 stay empty, while row 105 is filled from 90 to 109 because the right end at
  // 110 is left out. The box still covers all four corners.
  const Row rows[] = {{100, 1, 0}, {101, 98, 101}, {105, 90, 109}, {109, 98, 101}, {110, 1, 0}};
  for (const auto& r : rows) {
    for (std::int32_t x = 80; x < 120; ++x) {
      const bool inside = x >= r.first && x <= r.last;
      EXPECT_EQ(Pixel(x, r.y) == 42, inside) << x << "," << r.y;
    }
  }
  EXPECT_EQ(Solid.box.minX, 90);
  EXPECT_EQ(Solid.box.maxX, 110);
  EXPECT_EQ(Solid.box.minY, 100);
  EXPECT_EQ(Solid.box.maxY, 110);
}

TEST_F(SolidSceneTest, FillQuadSkipsAndClips) {
  struct Case {
    std::int32_t c[8];
    bool drawsSomething;
  };
  const Case cases[] = {
      {{10, 10, 20, 10, 20, 20, 10, 20}, false},      // horizontal edges
      {{50, -40, 60, -30, 50, -20, 40, -30}, false},  // wholly above the screen
      {{300, 200, 330, 260, 300, 300, 270, 260}, true},
  };
  for (const auto& q : cases) {
    SetUp();
    Solid.box = {Graphics.screen.width, Graphics.screen.height, 0, 0};
    // Each case passes its eight values as four corner pairs.
    FillQuad(q.c[0], q.c[1], q.c[2], q.c[3], q.c[4], q.c[5], q.c[6], q.c[7], 42);
    const Extent e = Changed();
    EXPECT_EQ(e.count > 0, q.drawsSomething);
    if (!q.drawsSomething) {
      // When nothing is drawn, the empty box is left as it was.
      EXPECT_EQ(Solid.box.minX, Graphics.screen.width);
      EXPECT_EQ(Solid.box.maxX, 0);
    } else {
      EXPECT_EQ(e.maxY, Height - 1);  // stops at the last screen row
      // The quad reaches y 300, but rows stop at 239, and the box's maxY stops at the screen
      // height of 240.
      EXPECT_EQ(Solid.box.maxY, Height);
    }
  }
}

}  // namespace
