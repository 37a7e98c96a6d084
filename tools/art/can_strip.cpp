// Picture 2001: a drinks can tumbling end over end, 24 frames of a full turn,
// ray-traced as a capped cylinder with a red label and a white wave.
#include <cmath>

#include "canvas.h"
#include "pictures.h"
#include "quantize.h"
#include "shapes.h"
#include "sprite_outline.h"
#include "sprite_painter.h"

namespace art {
namespace {

constexpr int kCell = 30, kFrames = 24;
constexpr double kRadius = 6.6, kHalfLength = 11.0;

struct Vec {
  double x, y, z;
};

Vec RotateX(Vec v, double a) {
  return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}
Vec RotateY(Vec v, double a) {
  return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}
Vec RotateZ(Vec v, double a) {
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}
double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The can in its own space: axis along y. Ray from the viewer along +z.
struct Pose {
  double tumble, tilt, spin;
  Vec ToCan(Vec v) const { return RotateY(RotateX(RotateZ(v, -tumble), -tilt), -spin); }
  Vec ToView(Vec v) const { return RotateZ(RotateX(RotateY(v, spin), tilt), tumble); }
};

Rgb Surface(Vec p, bool cap) {
  if (cap) {
    const double r = std::hypot(p.x, p.z) / kRadius;
    if (r > 0.86) return Hex(0x9098A0);
    if (p.y > 0 && std::hypot(p.x - 2.2, p.z) < 1.6) return Hex(0x505860);  // the opening
    return Hex(0xC8CCD4);
  }
  if (std::fabs(p.y) > kHalfLength - 1.4) return Hex(0xB8BCC4);  // rolled rims
  const double around = std::atan2(p.z, p.x);
  const double wave = 2.6 * std::sin(2 * around) + 1.0;
  if (std::fabs(p.y - wave) < 1.7) return Hex(0xF4F4F0);
  if (std::fabs(p.y - wave) < 2.4) return Hex(0xF0C030);
  return Hex(0xD02028);
}

void Shade(double x, double y, const Pose& pose, Rgb* colour, bool* covered) {
  // View space: y up, origin at the cell centre.
  const Vec origin = pose.ToCan({x - kCell / 2.0, kCell / 2.0 - y, -50});
  const Vec dir = pose.ToCan({0, 0, 1});
  double best = 1e300;
  Vec normal{}, hit{};
  bool cap = false;
  // Side: x^2 + z^2 = r^2.
  const double a = dir.x * dir.x + dir.z * dir.z;
  if (a > 1e-9) {
    const double b = 2 * (origin.x * dir.x + origin.z * dir.z);
    const double c = origin.x * origin.x + origin.z * origin.z - kRadius * kRadius;
    const double disc = b * b - 4 * a * c;
    if (disc >= 0) {
      const double t = (-b - std::sqrt(disc)) / (2 * a);
      const Vec p{origin.x + t * dir.x, origin.y + t * dir.y, origin.z + t * dir.z};
      if (std::fabs(p.y) <= kHalfLength) {
        best = t;
        hit = p;
        normal = {p.x / kRadius, 0, p.z / kRadius};
      }
    }
  }
  // Ends: y = +-h.
  if (std::fabs(dir.y) > 1e-9) {
    for (double end : {kHalfLength, -kHalfLength}) {
      const double t = (end - origin.y) / dir.y;
      const Vec p{origin.x + t * dir.x, origin.y + t * dir.y, origin.z + t * dir.z};
      if (t < best && p.x * p.x + p.z * p.z <= kRadius * kRadius) {
        best = t;
        hit = p;
        normal = {0, end > 0 ? 1.0 : -1.0, 0};
        cap = true;
      }
    }
  }
  *covered = best < 1e299;
  if (!*covered) return;
  const Vec n = pose.ToView(normal);
  const Vec light{-0.48, 0.64, -0.6};  // towards the light: upper left, in front
  const double diffuse = std::max(0.0, Dot(n, light));
  // Mirror direction of the light, compared with the way back to the viewer.
  const double mirror = 2 * Dot(n, light) * -n.z + light.z;
  const double gloss = std::pow(std::max(0.0, mirror), 16);
  const Rgb base = Surface(hit, cap);
  // The metal ends reflect the room even where the light misses them.
  const double ambient = cap ? 0.6 : 0.35;
  *colour = Mix(base * (ambient + 0.75 * diffuse), Hex(0xFFFFFF), 0.75 * gloss);
}

}  // namespace

IndexedImage MakeCanStrip() {
  Canvas canvas(kCell * kFrames, kCell);
  for (int frame = 0; frame < kFrames; ++frame) {
    const Pose pose{2 * kPi * frame / kFrames, 0.45, 2 * kPi * frame / kFrames};
    PaintSprite(canvas, frame * kCell, 0, kCell, kCell, 1.0,
                [&pose](double x, double y, Rgb* colour, bool* covered) {
                  Shade(x, y, pose, colour, covered);
                });
  }
  AddOutline(canvas, Hex(0x281818));
  return QuantizeToDevicePalette(canvas, {.diffusion = 0.3, .keyIndex = kSpriteKey});
}

}  // namespace art
