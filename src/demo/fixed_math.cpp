/*
 * Converts between Fixed and double, wraps angles, fills the whole-degree sine and cosine tables
 * and builds the 3-D vector operations on them. Sums, differences and 32-bit products go through
 * unsigned casts, so they wrap modulo 2^32 instead of overflowing, while FixedMul and FixedDiv
 * widen to 64 bits. BuildTrigTables must run before MoveByAngle or RotatePoint, which otherwise
 * read zeros.
 */
#include "demo/fixed_math.h"

#include <cmath>
#include <cstdint>

#include "platform/forbidden.h"

std::int32_t SinTable[360];
std::int32_t CosTable[360];

double FixedToReal(Fixed a) {
  return static_cast<double>(a) / 1024.0;
}

// Truncates toward zero.
// Mended: values the 32-bit word cannot hold (and NaN, the root of an
// overflowed squared length) would make the conversion undefined, so they
// saturate, and NaN gives 0.
Fixed RealToFixed(double d) {
  const double scaled = d * 1024.0;
  // NaN is the only value unequal to itself, so this test catches it before either comparison
  // below.
  if (!(scaled == scaled)) return 0;
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return static_cast<Fixed>(scaled);
}

void WrapAngle(std::int32_t& angle) {
  // The remainder keeps the dividend's sign: -90 % 360 is -90, and adding 360 gives 270.
  std::int32_t r = angle % 360;
  if (r < 0) r += 360;
  angle = r;
}

void BuildTrigTables() {
  for (int a = 0; a < 360; ++a) {
    const double r = static_cast<double>(a) * DegreeFactor;
    // The cast truncates toward zero, so positive and negative entries both lose their fraction
    // toward zero.
    SinTable[a] = static_cast<std::int32_t>(std::sin(r) * 1024.0);
    CosTable[a] = static_cast<std::int32_t>(std::cos(r) * 1024.0);
  }
}

namespace {

// 32-bit two's-complement sum and difference, as the target computed them.
constexpr std::int32_t Add(std::int32_t a, std::int32_t b) {
  // Unsigned arithmetic is defined to wrap, so these helpers give the two's-complement result
  // without signed overflow.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t Mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

void MoveByAngle(std::int32_t& x, std::int32_t& y, std::int32_t angle, std::int32_t distance) {
  WrapAngle(angle);
  // Kept quirk: half is added before a division that truncates toward zero,
  // so a negative step comes out one short: 10 pixels at 180 or 270 degrees
  // move 9.
  x = Add(x, Add(Mul(distance, CosTable[angle]), 512) / 1024);
  y = Add(y, Add(Mul(distance, SinTable[angle]), 512) / 1024);
}

void RotatePoint(Vec3& v, std::int32_t ax, std::int32_t ay, std::int32_t az) {
  WrapAngle(ax);
  WrapAngle(ay);
  WrapAngle(az);
  // The order is fixed: x turns y and z, y then turns x and the new z, and z turns the new x and
  // y.
  const Fixed y1 = Sub(FixedMul(v.y, CosTable[ax]), FixedMul(v.z, SinTable[ax]));
  const Fixed z1 = Add(FixedMul(v.y, SinTable[ax]), FixedMul(v.z, CosTable[ax]));
  const Fixed x2 = Sub(FixedMul(v.x, CosTable[ay]), FixedMul(z1, SinTable[ay]));
  const Fixed z2 = Add(FixedMul(v.x, SinTable[ay]), FixedMul(z1, CosTable[ay]));
  const Fixed x3 = Sub(FixedMul(x2, CosTable[az]), FixedMul(y1, SinTable[az]));
  const Fixed y3 = Add(FixedMul(x2, SinTable[az]), FixedMul(y1, CosTable[az]));
  v = {x3, y3, z2};
}

void ProjectPoint(const Vec3& v, Vec2& out, std::int32_t f) {
  // For f 256 and v (1024, 0, 2048): Mul gives 262144, FixedDiv gives 131072, and FixedRound gives
  // 128 pixels; a zero z divides by 1.
  out.x = FixedRound(FixedDiv(Mul(f, v.x), v.z));
  // Negated because Vec3 y grows upward while the screen's y grows down.
  out.y = -FixedRound(FixedDiv(Mul(f, v.y), v.z));
}

void FaceNormal(Vec3& out, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const Vec3 e1{Sub(p1.x, p2.x), Sub(p1.y, p2.y), Sub(p1.z, p2.z)};
  const Vec3 e2{Sub(p3.x, p2.x), Sub(p3.y, p2.y), Sub(p3.z, p2.z)};
  out.x = Sub(FixedMul(e1.y, e2.z), FixedMul(e1.z, e2.y));
  out.y = Sub(FixedMul(e1.z, e2.x), FixedMul(e1.x, e2.z));
  out.z = Sub(FixedMul(e1.x, e2.y), FixedMul(e1.y, e2.x));
}

void NormaliseVector(Vec3& v) {
  const Fixed s = Add(Add(FixedMul(v.x, v.x), FixedMul(v.y, v.y)), FixedMul(v.z, v.z));
  // A zero vector gives length 0, which FixedDiv treats as 1, so the components stay 0.
  const Fixed length = RealToFixed(std::sqrt(FixedToReal(s)));
  v.x = FixedDiv(v.x, length);
  v.y = FixedDiv(v.y, length);
  v.z = FixedDiv(v.z, length);
}

void NormaliseVectorWide(Vec3& v) {
  // Each square is divided by 1024 before the sum, truncating per term as FixedMul does, which
  // keeps the results equal on short vectors.
  const std::int64_t s = static_cast<std::int64_t>(v.x) * v.x / 1024 +
                         static_cast<std::int64_t>(v.y) * v.y / 1024 +
                         static_cast<std::int64_t>(v.z) * v.z / 1024;
  const Fixed length = RealToFixed(std::sqrt(static_cast<double>(s) / 1024.0));
  v.x = FixedDiv(v.x, length);
  v.y = FixedDiv(v.y, length);
  v.z = FixedDiv(v.z, length);
}

Fixed DotProduct(const Vec3& a, const Vec3& b) {
  return Add(Add(FixedMul(a.x, b.x), FixedMul(a.y, b.y)), FixedMul(a.z, b.z));
}
