// The fire scene on the handheld: its colour ramp, the message stamps and
// what it draws and presents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "assets/font.h"
#include "demo/fire_scene.h"
#include "graphics/surface.h"
#include "scene_test.h"
#include "words/app_words.h"

namespace {

constexpr int SheetKey = 3;
constexpr int CellWidth = 14;
constexpr int CellHeight = 16;

// Ink of a glyph of the test font: every printable code but the space has
// a full left column and one dot at (5, 3).
bool Ink(int code, int gx, int gy) {
  if (code <= 32 || code > 127) return false;
  return gx == 0 || (gx == 5 && gy == 3);
}

int Sheet(int x, int y) {
  const int code = (y / CellHeight) * 16 + x / CellWidth;
  if (y >= 8 * CellHeight) return SheetKey;
  return Ink(code, x % CellWidth, y % CellHeight) ? 9 : SheetKey;
}

using Cells = std::set<std::pair<int, int>>;  // (row, column)

Cells HotCells(int lastRow) {
  Cells hot;
  for (int row = 0; row <= lastRow; ++row) {
    for (int column = 0; column < FireColumns; ++column) {
      if (Fire.buffer[row * FireColumns + column] == 255) hot.insert({row, column});
    }
  }
  return hot;
}

// The cells a text should set when its glyphs start at the given pens.
Cells InkCells(int row, const std::vector<std::pair<int, int>>& pensAndCodes) {
  Cells cells;
  for (const auto& [pen, code] : pensAndCodes) {
    for (int gy = 0; gy < CellHeight; ++gy) {
      for (int gx = 0; gx < 13; ++gx) {
        const int r = row + gy, c = pen + gx;
        if (Ink(code, gx, gy) && r >= 0 && r < FireRows && c >= 0 && c < FireColumns) {
          cells.insert({r, c});
        }
      }
    }
  }
  return cells;
}

class FireSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    font_.cellWidth = CellWidth;
    font_.cellHeight = CellHeight;
    for (int c = 1; c < 127; ++c) font_.advance[c] = 13;
    font_.advance[127] = 0;
    font_.sheet = PatternSurface(16 * CellWidth, 8 * CellHeight + 1, Sheet);
    ASSERT_NE(font_.sheet, nullptr);
    SetSurfaceKey(font_.sheet, 0, 0);
    previousFont_ = SelectFont(&font_);
  }
  void TearDown() override {
    SelectFont(previousFont_);
    FreeSurface(font_.sheet);
    SceneTest::TearDown();
  }
  // Every on-screen pixel of the flame area shows its cell's ramp colour,
  // and the pixels around the area keep the back buffer's colour.
  void ExpectBlocksShowTheirCells(int around) {
    int wrong = 0;
    for (int y = 109; y <= 210 && y < Height(); ++y) {
      for (int x = 119; x <= 520 && x < Width(); ++x) {
        const int r = (y - 110) / 2, c = (x - 120) / 2;
        const bool inArea = y >= 110 && y < 210 && x >= 120 && x < 520;
        const int expected = inArea ? Fire.ramp[Fire.buffer[r * FireColumns + c]] : around;
        if (BackPixel(x, y) != expected && wrong++ == 0) ADD_FAILURE() << x << ", " << y;
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  Font font_{};
  Font* previousFont_ = nullptr;
};

TEST_F(FireSceneTest, RampMatchesEachHeatToThePalette) {
  FireSetup();
  const std::pair<int, int> cases[] = {{0, 0},  {1, 32},   {12, 33},  {17, 1},   {35, 3},
                                       {48, 7}, {128, 27}, {200, 63}, {255, 255}};
  for (const auto& [heat, index] : cases) EXPECT_EQ(Fire.ramp[heat], index) << "heat " << heat;
}

TEST_F(FireSceneTest, MessagesAreCentredInTheBuffer) {
  FireSetup();
  const std::int32_t expected[MessageCount] = {67, 41, 22, 61, 74, 9};
  for (int m = 0; m < MessageCount; ++m) EXPECT_EQ(Fire.messageX[m], expected[m]) << Messages[m];
}

TEST_F(FireSceneTest, StampWritesFullHeatWhereTheGlyphsHaveInk) {
  struct Case {
    const char* text;
    std::int32_t x, row;
    std::vector<std::pair<int, int>> pensAndCodes;
  };
  const Case cases[] = {
      {"A", 10, 5, {{10, 'A'}}},
      {" A", 10, 5, {{23, 'A'}}},  // the space advances without ink
      {"\x7f"
       "A",
       10,
       5,
       {{10, 'A'}}},  // advance 0: no ink, no move
      {"\x80"
       "A",
       10,
       5,
       {{10, 'A'}}},                 // no advance entry: as if absent
      {"AA", 190, 5, {{190, 'A'}}},  // the second glyph lies past the last column
      {"A", 192, 45, {{192, 'A'}}},  // rows past the buffer are dropped
      {"Hello", 67, 25, {{67, 'H'}, {80, 'e'}, {93, 'l'}, {106, 'l'}, {119, 'o'}}},
  };
  for (const auto& c : cases) {
    std::fill(std::begin(Fire.buffer), std::end(Fire.buffer), 7);
    StampText(c.x, c.row, c.text);
    EXPECT_EQ(HotCells(FireRows - 1), InkCells(c.row, c.pensAndCodes)) << c.text;
    const auto untouched = std::count(std::begin(Fire.buffer), std::end(Fire.buffer), 7);
    EXPECT_EQ(untouched + HotCells(FireRows - 1).size(), std::size(Fire.buffer)) << c.text;
  }
}

TEST_F(FireSceneTest, AMessageBurnsInEvery21FramesInTurn) {
  FireSetup();
  PaintScreen(0);
  std::vector<int> stampFrames;
  std::vector<int> firstColumns;
  for (int frame = 1; frame <= 1001; ++frame) {
    FireDraw(dc_);
    // Only a stamp reaches 255 above the source rows; the spread gives at most 251.
    const Cells hot = HotCells(FireRows - 3);
    if (hot.empty()) continue;
    stampFrames.push_back(frame);
    firstColumns.push_back(hot.begin()->second);
    if (frame == 21) {
      EXPECT_EQ(hot, InkCells(25, {{67, 'H'}, {80, 'e'}, {93, 'l'}, {106, 'l'}, {119, 'o'}}));
      // Fire column 67 is screen x 254; rows 25..40 cover screen rows 160..191.
      for (int y = 160; y <= 191; ++y) EXPECT_EQ(BackPixel(254, y), 255) << y;
      EXPECT_NE(BackPixel(254, 159), 255);
      EXPECT_NE(BackPixel(254, 192), 255);
      ExpectPresentedOnly({{120, 110, 520, 210}}, 0);
    }
  }
  ASSERT_EQ(stampFrames.size(), 47u);
  const std::int32_t columns[MessageCount] = {67, 41, 22, 61, 74, 9};
  for (std::size_t i = 0; i < stampFrames.size(); ++i) {
    EXPECT_EQ(stampFrames[i], 21 * static_cast<int>(i + 1));
    EXPECT_EQ(firstColumns[i], columns[i % MessageCount]) << "stamp " << i;
  }
}

TEST_F(FireSceneTest, EveryBlockShowsItsCellsHeatAndTheSourceRowsAgree) {
  FireSetup();
  bool sawHeat = false;
  for (int frame = 0; frame < 30; ++frame) {
    FillBack(77);
    FireDraw(dc_);
    for (int c = 0; c < FireColumns; ++c) {
      const std::int32_t seed = Fire.buffer[52 * FireColumns + c];
      EXPECT_EQ(Fire.buffer[53 * FireColumns + c], seed);
      EXPECT_GE(seed, 0);
      EXPECT_LE(seed, 255);
      sawHeat = sawHeat || seed != 0;
    }
  }
  EXPECT_TRUE(sawHeat);
  const auto shown = std::begin(Fire.buffer) + FireShownRows * FireColumns;
  EXPECT_GT(std::count_if(std::begin(Fire.buffer), shown, [](std::int32_t h) { return h > 0; }), 0)
      << "the heat has risen into the shown rows";
  ExpectBlocksShowTheirCells(77);
}

// A screen smaller than the flame area: the blocks past its right and
// bottom edges are dropped.
class SmallScreenFireTest : public FireSceneTest {
 protected:
  void Configure(platform::DeviceConfig& config) override {
    config.width = 480;
    config.height = 200;
  }
};

TEST_F(SmallScreenFireTest, BlocksPastTheScreenAreDropped) {
  ASSERT_EQ(Width(), 480);
  FireSetup();
  for (int frame = 0; frame < 30; ++frame) {
    FillBack(77);
    FireDraw(dc_);
  }
  ExpectBlocksShowTheirCells(77);
}

}  // namespace
