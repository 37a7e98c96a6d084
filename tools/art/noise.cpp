/*
 * Value noise from an integer hash. Lattice hashes integer points in space with a seed to a number
 * in [0, 1); Noise3 blends the eight corners of the cell around a point, weighted by the Fade
 * curve, and Noise2 is its z = 0 slice. Fractal3 sums octaves of Noise3 with a different seed for
 * each octave and divides by the total weight. Every function depends only on its arguments, so
 * the same input always gives the same value.
 */
#include "noise.h"

#include <cmath>

namespace art {
namespace {

// Alternating xor-shifts and odd multiplies spread every input bit across the whole word, so
// neighbouring lattice points get unrelated values.
std::uint32_t Mix32(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double Lattice(int x, int y, int z, std::uint32_t seed) {
  // Each coordinate has its own multiplier and its own level of nesting, so the coordinates are
  // not combined symmetrically.
  std::uint32_t h = Mix32(seed ^ Mix32(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                                       Mix32(static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                                             static_cast<std::uint32_t>(z) * 0xC2B2AE3Du)));
  // The top 24 bits are scaled by 2^-24, giving 0 up to 1 - 2^-24 and never 1.
  return (h >> 8) * (1.0 / 16777216.0);
}

double Fade(double t) {
  // The curve 6t^5 - 15t^4 + 10t^3 has zero slope and curvature at 0 and 1, so cell edges leave no
  // creases; Fade(0.5) is 0.5.
  return t * t * t * (t * (t * 6 - 15) + 10);
}

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

}  // namespace

double Hash01(int x, int y, std::uint32_t seed) {
  return Lattice(x, y, 0x5bd1e995, seed);
}

double Noise3(double x, double y, double z, std::uint32_t seed) {
  // floor, not truncation, keeps negative coordinates in the right cell: -0.25 lies in cell -1 at
  // fraction 0.75.
  const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  const double tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
  double plane[2];
  for (int k = 0; k < 2; ++k) {
    const double a = Lerp(Lattice(ix, iy, iz + k, seed), Lattice(ix + 1, iy, iz + k, seed), tx);
    const double b =
        Lerp(Lattice(ix, iy + 1, iz + k, seed), Lattice(ix + 1, iy + 1, iz + k, seed), tx);
    plane[k] = Lerp(a, b, ty);
  }
  return Lerp(plane[0], plane[1], tz);
}

double Noise2(double x, double y, std::uint32_t seed) {
  return Noise3(x, y, 0.0, seed);
}

double Fractal3(double x, double y, double z, int octaves, std::uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Shifting the seed by 101 per octave keeps each octave from repeating the previous pattern at
    // double scale.
    sum += Noise3(x, y, z, seed + static_cast<std::uint32_t>(i) * 101u) * weight;
    total += weight;
    x *= 2;
    y *= 2;
    z *= 2;
    weight *= 0.5;
  }
  // Dividing by the summed weights keeps the result in [0, 1]: three octaves weigh 1.75. At least
  // one octave is needed for total to be nonzero.
  return sum / total;
}

double Fractal2(double x, double y, int octaves, std::uint32_t seed) {
  return Fractal3(x, y, 0.0, octaves, seed);
}

}  // namespace art
