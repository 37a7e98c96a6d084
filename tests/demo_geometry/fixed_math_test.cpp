/*
 * Checks the fixed-point word, where 1024 stands for one, against exact numbers: multiplication
 * and division truncate toward zero, division by zero divides by one, rounding adds half and then
 * truncates, angles wrap into 0..359, and conversions from real saturate. The tests that read
 * SinTable and CosTable, or rotate, project or move by an angle, use FixedMathTest, whose suite
 * setup builds those tables once before any of its tests run. The vector tests cover cross
 * products, normalising, including the wide variant for lengths whose squares overflow 32 bits,
 * and dot products made of separately truncated terms.
 */
#include "demo/fixed_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

class FixedMathTest : public ::testing::Test {
 protected:
  // The tables are only read by these tests, so building them once per suite is enough.
  static void SetUpTestSuite() { BuildTrigTables(); }
};

struct BinaryCase {
  Fixed a, b, expected;
};

TEST(FixedArithmetic, MultiplyTruncatesTowardZero) {
  // 1536 * 1536 = 2359296, and dividing by 1024 gives 2304, which is 2.25. -3 * 500 = -1500
  // divides to -1.46, which becomes -1 toward zero where a right shift would give -2. 1200 squared
  // as 1228800 * 1228800 needs a 64-bit intermediate.
  const BinaryCase cases[] = {
      {1024, 1024, 1024},
      {1536, 1536, 2304},
      {-1, 1, 0},
      {-3, 500, -1},
      {3, 500, 1},
      {-1536, 1536, -2304},
      {1228800, 1228800, 1474560000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixedMul(c.a, c.b), c.expected) << c.a << " * " << c.b;
  }
}

TEST(FixedArithmetic, DivideTruncatesAndTakesZeroAsOne) {
  // (3 << 10) / 2 = 1536 and -1024 / 3 = -341.3, which becomes -341. A zero divisor acts as one:
  // 1024 * 1024 = 1048576 and -7 * 1024 = -7168.
  const BinaryCase cases[] = {
      {3, 2, 1536}, {-1, 3, -341}, {1, -3, -341}, {1024, 0, 1048576}, {-7, 0, -7168},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixedDiv(c.a, c.b), c.expected) << c.a << " / " << c.b;
  }
}

TEST(FixedArithmetic, RoundAddsHalfThenTruncates) {
  // Worked through: 1535 + 512 = 2047 gives 1, -1535 + 512 = -1023 gives 0, -1536 + 512 = -1024
  // gives -1, and -2561 + 512 = -2049 gives -2, each truncated toward zero.
  const std::int32_t cases[][2] = {
      {511, 0},    {512, 1},    {1535, 1},   {1536, 2},   {-512, 0},   {-1535, 0},
      {-1536, -1}, {-1946, -1}, {-2560, -2}, {-2561, -2}, {-3584, -3}, {0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixedRound(c[0]), c[1]) << c[0];
  }
}

TEST(FixedArithmetic, WrapAngleIntoWholeCircle) {
  // WrapAngle changes its argument in place, and any multiple of 360 is removed: -725 + 720 = -5,
  // which becomes 355.
  const std::int32_t cases[][2] = {
      {-1, 359}, {-360, 0}, {-361, 359}, {360, 0}, {725, 5}, {0, 0}, {359, 359}, {-725, 355},
  };
  for (const auto& c : cases) {
    std::int32_t angle = c[0];
    WrapAngle(angle);
    EXPECT_EQ(angle, c[1]) << c[0];
  }
}

TEST(FixedArithmetic, ConversionsToAndFromReal) {
  EXPECT_EQ(IntToFixed(190), 194560);
  EXPECT_EQ(IntToFixed(-10), -10240);
  EXPECT_DOUBLE_EQ(FixedToReal(-1536), -1.5);
  EXPECT_EQ(RealToFixed(5.0), 5120);
  // -1.9999 * 1024 = -2047.9, which is truncated to -2047.
  EXPECT_EQ(RealToFixed(-1.9999), -2047);  // truncated toward zero
  // Out of the word's range the conversion saturates instead of being undefined.
  EXPECT_EQ(RealToFixed(1e12), INT32_MAX);
  EXPECT_EQ(RealToFixed(-1e12), INT32_MIN);
  EXPECT_EQ(RealToFixed(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(FixedArithmetic, DegreeFactorIsTheShortenedOne) {
  // The exact bits of DegreeFactor are pinned, so a change even in the last place fails here
  // before it shifts the table entries below.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(DegreeFactor), 0x3F91DF46A2506B91u);
}

TEST_F(FixedMathTest, TableEntriesFollowTheShortDegreeFactor) {
  // Entries are truncated, so the tables are not mirror images of each other: sin 30 reads 511
  // while cos 60 reads 512.
  const std::int32_t cases[][3] = {
      {0, 0, 1024},     {1, 17, 1023},    {30, 511, 886},    {45, 724, 724},
      {60, 886, 512},   {89, 1023, 17},   {90, 1024, 0},     {120, 886, -511},
      {150, 512, -886}, {180, 0, -1024},  {210, -511, -886}, {240, -886, -512},
      {270, -1024, 0},  {300, -886, 511}, {330, -512, 886},  {359, -17, 1023},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SinTable[c[0]], c[1]) << "sin " << c[0];
    EXPECT_EQ(CosTable[c[0]], c[2]) << "cos " << c[0];
  }
}

TEST_F(FixedMathTest, MoveByAngleRoundsNegativeStepsShort) {
  // Each step is the distance times the table entry, rounded. At 180 degrees, 10 * -1024 = -10240,
  // and -10240 + 512 = -9728 gives -9.5, which truncates to -9. At 45 degrees, 7240 + 512 gives 7.
  // Angles of -90 and 720 wrap before the lookup.
  const std::int32_t cases[][3] = {
      {0, 10, 0},    {45, 7, 7},   {90, 0, 10},  {135, -6, 7}, {180, -9, 0},
      {225, -6, -6}, {270, 0, -9}, {-90, 0, -9}, {359, 10, 0}, {720, 10, 0},
  };
  for (const auto& c : cases) {
    std::int32_t x = 0, y = 0;
    MoveByAngle(x, y, c[0], 10);
    EXPECT_EQ(x, c[1]) << c[0];
    EXPECT_EQ(y, c[2]) << c[0];
  }
  std::int32_t x = 100, y = 50;
  MoveByAngle(x, y, 0, 3);
  EXPECT_EQ(x, 103);
  EXPECT_EQ(y, 50);
}

TEST_F(FixedMathTest, RotatePointTurnsAboutEachAxis) {
  struct Case {
    Vec3 in;
    std::int32_t ax, ay, az;
    Vec3 out;
  };
  // The cases show the turn about x comes first and the turn about y second. At 30 degrees the
  // products 1024 * 886 / 1024 and 1024 * 511 / 1024 give (886, 511).
  const Case cases[] = {
      {{1024, 0, 0}, 0, 0, 90, {0, 1024, 0}},
      {{0, 1024, 0}, 90, 0, 0, {0, 0, 1024}},
      {{1024, 0, 0}, 0, 90, 0, {0, 0, 1024}},
      {{0, 0, 1024}, 0, 90, 0, {-1024, 0, 0}},
      {{300, -700, 2048}, 360, -360, 720, {300, -700, 2048}},
      // About x then y: the y turn uses the z that the x turn produced.
      {{0, 1024, 0}, 90, 90, 0, {-1024, 0, 0}},
      // Each product truncates on its own: 30 degrees shortens the vector.
      {{1024, 0, 0}, 0, 0, 30, {886, 511, 0}},
  };
  for (const auto& c : cases) {
    Vec3 v = c.in;
    RotatePoint(v, c.ax, c.ay, c.az);
    EXPECT_EQ(v.x, c.out.x) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_EQ(v.y, c.out.y) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_EQ(v.z, c.out.z) << c.ax << " " << c.ay << " " << c.az;
  }
}

TEST_F(FixedMathTest, ProjectPointNegatesYAfterRounding) {
  Vec2 p{};
  // 256 * 1024 / 2048 = 128 for x, and y is the same value negated.
  ProjectPoint({1024, 1024, 2048}, p, 256);
  EXPECT_EQ(p.x, 128);
  EXPECT_EQ(p.y, -128);
  // 256 * -1536 / 262144 = -1.5: rounds to -1 for x; y = -(round(1.5)) = -2.
  ProjectPoint({-1536, 1536, 262144}, p, 256);
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, -2);
  // A zero depth divides by one instead of failing.
  ProjectPoint({4, 0, 0}, p, 256);
  EXPECT_EQ(p.x, 1024);
}

TEST(VectorOperations, FaceNormalIsCrossProductAroundMiddleCorner) {
  Vec3 n{};
  // The normal is (first - middle) x (last - middle), so (1, 0, 0) x (0, 1, 0) gives +z, and
  // swapping the outer corners flips the sign.
  FaceNormal(n, {1024, 0, 0}, {0, 0, 0}, {0, 1024, 0});
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 0);
  EXPECT_EQ(n.z, 1024);
  FaceNormal(n, {0, 1024, 0}, {0, 0, 0}, {1024, 0, 0});
  EXPECT_EQ(n.z, -1024);
  // Edges of 60 and 20 units at right angles: a normal 1200 units long.
  FaceNormal(n, {61440 + 5, 7, 9}, {5, 7, 9}, {5, 7, 9 + 20480});
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, -1228800);
  EXPECT_EQ(n.z, 0);
}

TEST(VectorOperations, NormaliseScalesToUnitLength) {
  // The length is 5, so 3/5 * 1024 = 614.4 becomes 614 and 4/5 * 1024 = 819.2 becomes 819.
  Vec3 v{3072, 4096, 0};
  NormaliseVector(v);
  EXPECT_EQ(v.x, 614);
  EXPECT_EQ(v.y, 819);
  EXPECT_EQ(v.z, 0);
  // A component below length / 1024 truncates to zero; a zero vector stays zero.
  Vec3 w{1228800, 0, -1000};
  NormaliseVector(w);
  EXPECT_EQ(w.x, 1024);
  EXPECT_EQ(w.z, 0);
  Vec3 zero{0, 0, 0};
  NormaliseVector(zero);
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.z, 0);
}

TEST(VectorOperations, WideNormaliseAgreesInRangeAndHandlesLongVectors) {
  const Vec3 inRange[] = {{3072, 4096, 0}, {-1228800, 5, 77}, {1000000, -1000000, 3}, {1, 2, 3}};
  for (const auto& in : inRange) {
    Vec3 a = in, b = in;
    NormaliseVector(a);
    NormaliseVectorWide(b);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
  }
  // 1200 * sqrt(2) units: the 32-bit sum would overflow.
  Vec3 v{0, 1228800, -1228800};
  NormaliseVectorWide(v);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 724);
  EXPECT_EQ(v.z, -724);
  Vec3 longest{-1737792, 0, 0};
  NormaliseVectorWide(longest);
  EXPECT_EQ(longest.x, -1024);
}

TEST(VectorOperations, DotProductSumsTruncatedProducts) {
  // The terms are -1024, -2048 and +1024, so the sum is -2048.
  EXPECT_EQ(DotProduct({1024, 2048, -1024}, {-1024, -1024, -1024}), -2048);
  // Each term is -1500 / 1024 truncated to -1, giving a sum of -3. Truncating the whole -4500
  // would give -4.
  EXPECT_EQ(DotProduct({-3, -3, -3}, {500, 500, 500}), -3);  // each term -1, not -2
}

}  // namespace
