// Distance helpers for painting shapes from formulas.
#pragma once

#include <algorithm>
#include <cmath>

namespace art {

// 1 on the edge of an ellipse centred at (cx, cy) with radii rx, ry, turned
// by angle radians; less inside, more outside.
inline double EllipseRadius(double x, double y, double cx, double cy, double rx, double ry,
                            double angle = 0) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = x - cx, dy = y - cy;
  const double u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
  return std::sqrt(u * u + v * v);
}

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
inline double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
  const double px = ax + t * dx - x, py = ay + t * dy - y;
  return std::sqrt(px * px + py * py);
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace art
