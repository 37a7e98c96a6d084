// Colours while a picture is being painted: linear doubles, 0..255 per channel.
#pragma once

#include <algorithm>
#include <cstdint>

namespace art {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, double k) {
  return {a.r * k, a.g * k, a.b * k};
}

inline Rgb Mix(Rgb a, Rgb b, double t) {
  return a + (b - a) * t;
}

inline double Clamp01(double t) {
  return std::clamp(t, 0.0, 1.0);
}

inline double SmoothStep(double edge0, double edge1, double x) {
  double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// From 0xRRGGBB.
inline Rgb Hex(std::uint32_t c) {
  return {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)};
}

// A colour ramp through evenly spaced stops, t in [0, 1].
template <std::size_t N>
Rgb Ramp(const Rgb (&stops)[N], double t) {
  t = Clamp01(t) * (N - 1);
  std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(t), N - 2);
  return Mix(stops[i], stops[i + 1], t - i);
}

}  // namespace art
