/*
 * BeeShape returns a shape function that, for each design point, asks each part painter in turn
 * whether it covers the point. A part writes its colour only where it covers, so later parts paint
 * over earlier ones: sting, legs, body, feelers, then head on top. Two wings are then worked out
 * separately, the front one mixed over the back one. Their result is blended over the body, so the
 * body shows through the wings.
 */
#include "bee.h"

#include <cmath>

#include "shapes.h"

namespace art {
namespace {

const Rgb kYellow = Hex(0xF8C828), kBand = Hex(0x2A2018), kHead = Hex(0x30241C);
const Rgb kWing = Hex(0xD8ECFF), kWingEdge = Hex(0x6888B0);

// The body: stripes along it, lit from the upper left, darker at the rim.
bool Body(double x, double y, Rgb* colour) {
  const double e = EllipseRadius(x, y, 23, 27, 13, 9.5, -0.12);
  if (e > 1) return false;
  const double t = x - 23;
  // Stripes are fixed ranges of distance along x from the body centre at x = 23, with everything
  // past 10.5 dark. For example, x = 25 gives t = 2, which is yellow.
  const bool band = (t > -4.5 && t < -0.5) || (t > 4 && t < 7.5) || t > 10.5;
  const double nx = (x - 23) / 13, ny = (y - 27) / 9.5;
  double light = 1.08 - 0.45 * (ny + 0.3 * nx);
  // The outer band of the ellipse, from 0.82 to its edge, is drawn 30% darker to give the rim.
  if (e > 0.82) light *= 0.7;
  *colour = (band ? kBand : kYellow) * std::clamp(light, 0.3, 1.2);
  // The highlight is a small Gaussian spot at (19, 21.5), up and to the left of the body centre at
  // (23, 27), where the light comes from.
  const double gloss = std::exp(-((x - 19) * (x - 19) + (y - 21.5) * (y - 21.5)) / 6.0);
  *colour = Mix(*colour, Hex(0xFFFFF0), 0.7 * gloss);
  return true;
}

bool Head(double x, double y, Rgb* colour) {
  const double e = EllipseRadius(x, y, 9.5, 25.5, 7.2, 7.0);
  if (e > 1) return false;
  *colour = kHead * (1.15 - 0.5 * (y - 25.5) / 7.0);
  // The eye is drawn as nested ellipses, each overwriting the last: a white, a dark pupil, then a
  // tiny white glint.
  if (EllipseRadius(x, y, 6.4, 23.2, 2.9, 3.2) <= 1) {
    *colour = Hex(0xF8F8F0);
    if (EllipseRadius(x, y, 5.6, 23.6, 1.5, 1.9) <= 1) *colour = Hex(0x101018);
    if (EllipseRadius(x, y, 5.1, 22.8, 0.55, 0.55) <= 1) *colour = Hex(0xFFFFFF);
  }
  // A small smile.
  const double mouth = std::hypot(x - 6.2, y - 26.8);
  // Only the lower-left part of a ring of radii 2.4 to 3.4 around (6.2, 26.8) is kept, which draws
  // a curve like a smile.
  if (mouth > 2.4 && mouth < 3.4 && y > 27.6 && x < 8.5) *colour = Hex(0xE08070);
  return true;
}

bool Feelers(double x, double y, Rgb* colour) {
  const bool line =
      SegmentDistance(x, y, 7.5, 19.5, 3, 10) < 0.75 || SegmentDistance(x, y, 11, 19, 10, 9) < 0.75;
  const bool tip = std::hypot(x - 3, y - 10) < 1.7 || std::hypot(x - 10, y - 9) < 1.7;
  if (!line && !tip) return false;
  *colour = kBand;
  return true;
}

bool Legs(double x, double y, Rgb* colour) {
  const bool leg = SegmentDistance(x, y, 17, 34, 15, 39.5) < 0.8 ||
                   SegmentDistance(x, y, 23, 35.5, 22.5, 40.5) < 0.8 ||
                   SegmentDistance(x, y, 29, 34.5, 30.5, 39.5) < 0.8;
  if (!leg) return false;
  *colour = kBand;
  return true;
}

bool Sting(double x, double y, Rgb* colour) {
  const double d = SegmentDistance(x, y, 34, 28.5, 39.3, 30.2);
  // The allowed distance from the segment tapers from 1.6 at x = 34 to 0.2 at the tip, x = 39.3.
  const double along = std::clamp((x - 34) / 5.3, 0.0, 1.0);
  if (d > 1.4 * (1 - along) + 0.2) return false;
  *colour = Hex(0x403028);
  return true;
}

// A wing hinged at (22, 19), pointing at the given angle from straight up.
bool Wing(double x, double y, double angle, Rgb* colour) {
  // The ellipse centre lies 7.5 units from the hinge along the angle. At angle 0 it is (22, 11.5),
  // straight above the hinge.
  const double cx = 22 + 7.5 * std::sin(angle), cy = 19 - 7.5 * std::cos(angle);
  const double e = EllipseRadius(x, y, cx, cy, 4.2, 8.5, angle);
  if (e > 1) return false;
  *colour = e > 0.78 ? kWingEdge : Mix(kWing, Hex(0xFFFFFF), 0.4 * (1 - e));
  return true;
}

}  // namespace

ShapeFunction BeeShape(double wingAngle) {
  return [wingAngle](double x, double y, Rgb* colour, bool* covered) {
    Rgb body;
    bool hasBody = Sting(x, y, &body);
    // Each part is called before the || so that it always runs and gets the chance to overwrite
    // the colour.
    hasBody = Legs(x, y, &body) || hasBody;
    hasBody = Body(x, y, &body) || hasBody;
    hasBody = Feelers(x, y, &body) || hasBody;
    hasBody = Head(x, y, &body) || hasBody;
    Rgb wing;
    // The back wing sits 0.4 radians further towards the tail than the given angle, and the front
    // wing 0.1 radians less.
    bool hasWing = Wing(x, y, wingAngle + 0.4, &wing);
    Rgb front;
    if (Wing(x, y, wingAngle - 0.1, &front)) {
      // Where both wings overlap, the front wing takes 70% of the colour.
      wing = hasWing ? Mix(wing, front, 0.7) : front;
      hasWing = true;
    }
    *covered = hasBody || hasWing;
    if (hasWing) {
      // The wings are thin: the body shows through them.
      *colour = hasBody ? Mix(body, wing, 0.55) : wing;
    } else {
      *colour = body;
    }
  };
}

}  // namespace art
