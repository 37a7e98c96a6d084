// Smooth lattice noise for clouds, terrain, grain and nebulae. Built on an
// integer hash so that it never depends on a library's random numbers.
#pragma once

#include <cstdint>

namespace art {

// Smooth noise in [0, 1] on the plane and in space; seed picks the pattern.
double Noise2(double x, double y, std::uint32_t seed);
double Noise3(double x, double y, double z, std::uint32_t seed);

// Octaves of Noise2 / Noise3, each twice the frequency and half the weight of
// the one before; the result stays in [0, 1].
double Fractal2(double x, double y, int octaves, std::uint32_t seed);
double Fractal3(double x, double y, double z, int octaves, std::uint32_t seed);

// A hash of integer coordinates to [0, 1).
double Hash01(int x, int y, std::uint32_t seed);

}  // namespace art
