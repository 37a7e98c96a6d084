// A small deterministic generator, so that the art comes out byte for byte the
// same on every machine and library.
#pragma once

#include <cstdint>

namespace art {

class Prng {
 public:
  explicit Prng(std::uint32_t seed) : state_(seed) {}

  std::uint32_t Next() {
    // splitmix32
    std::uint32_t z = (state_ += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
  }

  // Uniform in [0, n) for n > 0; the tiny modulo bias does not matter for art.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

  // Uniform in [0, 1).
  double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }

  double Range(double low, double high) { return low + (high - low) * Unit(); }

 private:
  std::uint32_t state_;
};

}  // namespace art
