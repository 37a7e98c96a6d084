// The fire's colour ramp, its spread and its seeding; arithmetic on
// Fire.buffer (the seeding with a handheld's Random).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "demo/fire_scene.h"
#include "platform/device.h"

namespace {

std::int32_t& Cell(std::int32_t row, std::int32_t column) {
  return Fire.buffer[row * FireColumns + column];
}

void ClearFire() {
  std::fill(std::begin(Fire.buffer), std::end(Fire.buffer), 0);
}

TEST(FireColours, EndsOfEveryStretch) {
  struct Case {
    int heat;
    FireLevel level;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},     {1, {6, 0, 0}},      {7, {10, 0, 0}},     {8, {10, 0, 2}},
      {22, {1, 0, 30}},   {23, {0, 0, 32}},    {39, {0, 0, 45}},    {40, {0, 1, 46}},
      {55, {0, 8, 61}},   {56, {0, 9, 63}},    {186, {0, 62, 63}},  {187, {0, 63, 63}},
      {188, {1, 63, 63}}, {254, {62, 63, 63}}, {255, {63, 63, 63}},
  };
  for (const auto& c : cases) {
    const FireLevel& level = FireColours[c.heat];
    EXPECT_EQ(level.red, c.level.red) << "heat " << c.heat;
    EXPECT_EQ(level.green, c.level.green) << "heat " << c.heat;
    EXPECT_EQ(level.blue, c.level.blue) << "heat " << c.heat;
  }
}

TEST(FireSpread, SumOfFourSourcesLessCoolingOverFour) {
  struct Case {
    std::int32_t sources[4];
    std::int32_t heat;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0},  {{19, 0, 0, 0}, 0}, {{5, 5, 5, 4}, 0},  {{5, 5, 5, 5}, 1},
      {{0, 0, 0, 23}, 1}, {{0, 24, 0, 0}, 2}, {{10, 0, 0, 0}, 0}, {{255, 255, 255, 255}, 251},
  };
  // Row 10, column 50: sources below-left, below, below-right, two below.
  for (const auto& c : cases) {
    ClearFire();
    Cell(11, 49) = c.sources[0];
    Cell(11, 50) = c.sources[1];
    Cell(11, 51) = c.sources[2];
    Cell(12, 50) = c.sources[3];
    SpreadFire();
    EXPECT_EQ(Cell(10, 50), c.heat)
        << c.sources[0] << "+" << c.sources[1] << "+" << c.sources[2] << "+" << c.sources[3];
  }
}

TEST(FireSpread, EdgeColumnsTakeTheirSourcesFromTheFlatRun) {
  struct Source {
    std::int32_t row, column;
  };
  struct Case {
    std::int32_t row, column;
    Source sources[4];
    Source notSource;
  };
  const Case cases[] = {
      {20, 0, {{20, 199}, {21, 0}, {21, 1}, {22, 0}}, {21, 199}},
      {20, 199, {{21, 198}, {21, 199}, {22, 0}, {22, 199}}, {21, 0}},
      {51, 100, {{52, 99}, {52, 100}, {52, 101}, {53, 100}}, {51, 101}},
  };
  for (const auto& c : cases) {
    for (const Source& s : c.sources) {
      ClearFire();
      Cell(s.row, s.column) = 80;
      SpreadFire();
      EXPECT_EQ(Cell(c.row, c.column), 16)
          << c.row << "," << c.column << " from " << s.row << "," << s.column;
    }
    ClearFire();
    Cell(c.notSource.row, c.notSource.column) = 80;
    SpreadFire();
    EXPECT_EQ(Cell(c.row, c.column), 0) << c.row << "," << c.column;
  }
}

TEST(FireSpread, ReadsOnlyValuesFromBeforeThePassAndLeavesTheSourceRows) {
  ClearFire();
  for (std::int32_t c = 0; c < FireColumns; ++c) {
    Cell(52, c) = 255;
    Cell(53, c) = 255;
  }
  SpreadFire();
  // Row 51 sees rows 52 and 53; row 50 only row 52, two below it.
  for (std::int32_t c = 0; c < FireColumns; ++c) {
    EXPECT_EQ(Cell(53, c), 255);
    EXPECT_EQ(Cell(52, c), 255);
    if (c == 0 || c == FireColumns - 1) continue;
    EXPECT_EQ(Cell(51, c), 251) << c;
    EXPECT_EQ(Cell(50, c), 59) << c;
    EXPECT_EQ(Cell(49, c), 0) << c;
  }
  // Column 0 takes its below-left source from its own row, still cold;
  // column 199 takes its below-right one from column 0 two rows down.
  EXPECT_EQ(Cell(51, 0), 187);
  EXPECT_EQ(Cell(51, 199), 251);
  EXPECT_EQ(Cell(50, 0), 59);
  EXPECT_EQ(Cell(50, 199), 123);
  SpreadFire();
  // Each row reads the rows below as they were before this pass: row 49
  // takes 59 from row 50, not the 248 that row 50 gets in the same pass.
  EXPECT_EQ(Cell(50, 100), 248);
  EXPECT_EQ(Cell(49, 100), 103);
  EXPECT_EQ(Cell(48, 100), 10);
  EXPECT_EQ(Cell(47, 100), 0);
}

// Each column takes a fresh heat (a second Random's low byte) when a
// first Random's bit 0 is 1, else its left neighbour's; the carried heat
// starts at 0 in every frame, so a first column without a fresh heat is 0
// whatever the last frame left.
TEST(FireSeed, FreshHeatOnBitZeroElseTheLeftColumnsFromZeroEveryFrame) {
  constexpr int Frames = 24;
  std::vector<DWORD> values;
  {
    platform::Device same{platform::DeviceConfig{}};
    for (int i = 0; i < Frames * 2 * FireColumns; ++i) values.push_back(Random());
  }
  platform::Device device{platform::DeviceConfig{}};
  ClearFire();
  std::size_t next = 0;
  int framesStartingCold = 0;
  for (int frame = 0; frame < Frames; ++frame) {
    SeedFire();
    std::int32_t heat = 0;
    for (std::int32_t c = 0; c < FireColumns; ++c) {
      if ((values[next++] & 1) != 0) {
        heat = static_cast<std::int32_t>(values[next++] & 0xFF);
      } else if (c == 0) {
        ++framesStartingCold;
      }
      ASSERT_EQ(Cell(52, c), heat) << "frame " << frame << ", column " << c;
      ASSERT_EQ(Cell(53, c), heat) << "frame " << frame << ", column " << c;
    }
  }
  EXPECT_GT(framesStartingCold, 0) << "a frame whose first column carried the start value";
}

}  // namespace
