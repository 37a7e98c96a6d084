// The lens table and the lens's path; pure arithmetic, no device needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "demo/lens_scene.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "words/app_words.h"

namespace {

// A position in the lens square; Shown returns the same type for the pixel the table sends it to.
struct Pixel {
  std::int32_t column, row;
};

class LensTableTest : public ::testing::Test {
 protected:
  // Filling with -1 first means any entry FillLensTable leaves unwritten fails the range check in
  // the rim test.
  static void SetUpTestSuite() {
    table_.assign(LensSize * LensSize, -1);
    FillLensTable(table_.data(), LensSize, LensDepth);
  }
  // An entry is a flat index row * LensSize + column; an entry of 70 * LensSize + 75 decodes to
  // column 75, row 70.
  static Pixel Shown(Pixel p) {
    const std::int32_t entry = table_[p.row * LensSize + p.column];
    return {entry % LensSize, entry / LensSize};
  }
  static std::vector<std::int32_t> table_;
};
std::vector<std::int32_t> LensTableTest::table_;

TEST_F(LensTableTest, RimOfTheSystemLensIs61) {
  EXPECT_EQ(LensRim(LensSize, LensDepth), 61);
}

TEST_F(LensTableTest, ListedEntries) {
  struct Case {
    Pixel at, shows;
  };
  // Pixels inside the rim are pulled toward the centre, rounding unevenly: +10 shows +5 but -10
  // shows -4, and -50 shows -35 while +50 shows +36.
  const Case cases[] = {
      {{70, 70}, {70, 70}},   {{131, 70}, {131, 70}},  // offset 61: on the rim, not displaced
      {{130, 70}, {128, 70}}, {{10, 70}, {13, 70}},    // +60 shows +58, -60 shows -57
      {{80, 70}, {75, 70}},   {{60, 70}, {66, 70}},     {{70, 80}, {70, 75}},
      {{70, 60}, {70, 66}},   {{70, 20}, {70, 35}},     {{70, 120}, {70, 106}},
      {{0, 0}, {0, 0}},       {{139, 139}, {139, 139}}, {{139, 0}, {139, 0}},
  };
  for (const auto& c : cases) {
    const Pixel shown = Shown(c.at);
    EXPECT_EQ(shown.column, c.shows.column) << "at " << c.at.column << "," << c.at.row;
    EXPECT_EQ(shown.row, c.shows.row) << "at " << c.at.column << "," << c.at.row;
  }
}

TEST_F(LensTableTest, OutsideTheRimEveryPixelShowsItselfAndNothingStraysFar) {
  std::int32_t identities = 0;
  for (std::int32_t k = 0; k < LensSize * LensSize; ++k) {
    const std::int32_t entry = table_[k];
    ASSERT_GE(entry, 0) << k;
    ASSERT_LT(entry, LensSize * LensSize) << k;
    // Offsets from the centre pixel: column 131 on row 70 gives 61 and 0, exactly on the rim, so
    // it must map to itself.
    const std::int32_t dc = k % LensSize - LensSize / 2;
    const std::int32_t dr = k / LensSize - LensSize / 2;
    if (dc * dc + dr * dr >= 61 * 61) {
      EXPECT_EQ(entry, k) << k;
    }
    // No entry moves a pixel more than 17 columns or rows, whichever side of the rim it lies.
    EXPECT_LE(std::abs(entry % LensSize - k % LensSize), 17) << k;
    EXPECT_LE(std::abs(entry / LensSize - k / LensSize), 17) << k;
    if (entry == k) ++identities;
  }
  // Counts every fixed point, both outside the rim and any inside it that rounding leaves in
  // place.
  EXPECT_EQ(identities, 7978);
}

// Where the lens stands after each frame, from the set-up position.
class LensPathTest : public ::testing::Test {
 protected:
  // MoveLens turns at edges derived from these extents.
  void SetUp() override {
    Graphics.screen.width = 640;
    Graphics.screen.height = 240;
  }
  // Where LensSetup puts it, without the table.
  static void Start() {
    // Fields are table, x, y, dx, dy; on 640 by 240 this starts at 250, 50, one step of -5, 2
    // before the first checkpoint at 245, 52.
    Lens = {nullptr, (Graphics.screen.width - LensSize) / 2,
            (Graphics.screen.height - LensSize) / 2, -5, 2};
  }
};

// The lens moves first and turns only once it is past an edge: from 0 it goes to -5 and dx becomes
// 5; at y 100 it goes on to 102 before dy turns.
TEST_F(LensPathTest, OvershootsEachEdgeByOneStepBeforeTurning) {
  struct Checkpoint {
    int frame;
    std::int32_t x, y, dx, dy;
  };
  // Equal to an edge is not past it: at x = 500 the lens goes on to 505.
  const Checkpoint checkpoints[] = {
      {1, 245, 52, -5, 2},    {25, 125, 100, -5, 2},  {26, 120, 102, -5, -2},
      {27, 115, 100, -5, -2}, {50, 0, 54, -5, -2},    {51, -5, 52, 5, -2},
      {52, 0, 50, 5, -2},     {77, 125, 0, 5, -2},    {78, 130, -2, 5, 2},
      {79, 135, 0, 5, 2},     {130, 390, 102, 5, -2}, {152, 500, 58, 5, -2},
      {153, 505, 56, -5, -2}, {154, 500, 54, -5, -2},
  };
  Start();
  int frame = 0;
  for (const auto& c : checkpoints) {
    // The frame counter carries across checkpoints, so each one lies that many MoveLens calls from
    // the start.
    for (; frame < c.frame; ++frame) MoveLens();
    EXPECT_EQ(Lens.x, c.x) << "frame " << c.frame;
    EXPECT_EQ(Lens.y, c.y) << "frame " << c.frame;
    EXPECT_EQ(Lens.dx, c.dx) << "frame " << c.frame;
    EXPECT_EQ(Lens.dy, c.dy) << "frame " << c.frame;
  }
}

// The right limit, width less LensSize, is negative here; -8 lies beyond both limits and dx stays
// -5, away from the right edge.
TEST_F(LensPathTest, OnAScreenNarrowerThanTheLensTheRightEdgeWins) {
  Graphics.screen.width = 100;
  Lens = {nullptr, -3, 0, -5, 2};
  MoveLens();
  EXPECT_EQ(Lens.x, -8);
  EXPECT_EQ(Lens.dx, -5);
}

}  // namespace
