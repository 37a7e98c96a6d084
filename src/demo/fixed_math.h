// Fixed-point arithmetic with 10 fraction bits, whole-degree trigonometric
// tables and the vector operations the 3-D scenes share. Every division
// truncates toward zero; no shift stands in for a signed division.
#pragma once

#include <cstdint>

using Fixed = std::int32_t;  // value x 1024

struct Vec3 {
  Fixed x;
  Fixed y;
  Fixed z;  // away from the viewer
};

// A projected point in whole pixels relative to the projection centre, y down.
struct Vec2 {
  std::int32_t x;
  std::int32_t y;
};

// Sine and cosine of whole degrees times 1024, truncated. Zero until
// BuildTrigTables; constant afterwards.
extern std::int32_t SinTable[360];
extern std::int32_t CosTable[360];

// 3.1415926535 / 180: slightly short of pi/180, and the tables depend on it.
inline constexpr double DegreeFactor = 0.017453292519444445;

constexpr Fixed IntToFixed(std::int32_t a) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(a) << 10);
}

// (a + 512) / 1024, truncating: halves of negative values round toward zero.
constexpr std::int32_t FixedRound(Fixed a) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(a) + 512u)) / 1024;
}

constexpr Fixed FixedMul(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<std::int64_t>(a) * b / 1024);
}

// A zero divisor is taken as 1.
constexpr Fixed FixedDiv(Fixed a, Fixed b) {
  if (b == 0) b = 1;
  return static_cast<Fixed>(static_cast<std::int64_t>(a) * 1024 / b);
}

double FixedToReal(Fixed a);
Fixed RealToFixed(double d);

// Brings an angle in degrees into 0..359.
void WrapAngle(std::int32_t& angle);

void BuildTrigTables();

// Moves (x, y) by distance pixels along angle; y down, so growing angles
// turn clockwise on the screen.
void MoveByAngle(std::int32_t& x, std::int32_t& y, std::int32_t angle, std::int32_t distance);

// Turns v about x by ax, then about y by ay, then about z by az.
void RotatePoint(Vec3& v, std::int32_t ax, std::int32_t ay, std::int32_t az);

// Perspective projection with focal factor f; the caller adds the centre.
void ProjectPoint(const Vec3& v, Vec2& out, std::int32_t f);

// Cross product of p1 - p2 and p3 - p2.
void FaceNormal(Vec3& out, const Vec3& p1, const Vec3& p2, const Vec3& p3);

// Scales v to length 1024; valid while the 32-bit squared length holds.
void NormaliseVector(Vec3& v);

// The same scaling with the squares and their sum formed in 64 bits, for
// vectors too long for NormaliseVector; on shorter ones the two agree exactly.
void NormaliseVectorWide(Vec3& v);

Fixed DotProduct(const Vec3& a, const Vec3& b);
