// Picture 1001, under the bees and cans: a summer meadow with rolling hills,
// a round tree, a straw beehive and flowers, under a sky with soft clouds.
#include <cmath>
#include <vector>

#include "canvas.h"
#include "noise.h"
#include "pictures.h"
#include "prng.h"
#include "quantize.h"
#include "shapes.h"

namespace art {
namespace {

constexpr int kWidth = 640, kHeight = 240;

// The sky ramp reaches its last stop at y 150. Clouds need a higher noise value the lower they
// are, and they fade out completely between rows 90 and 140.
Rgb Sky(double x, double y) {
  const Rgb stops[] = {Hex(0x2860C0), Hex(0x5C98E0), Hex(0xA8D0F0), Hex(0xD8ECF8)};
  Rgb sky = Ramp(stops, y / 150);
  const double puff = Fractal2(x / 90, y / 30, 5, 3) - 0.08 * (y / 40);
  const double cloud = SmoothStep(0.5, 0.62, puff) * (1 - SmoothStep(90, 140, y));
  const double shade = 0.85 + 0.15 * Fractal2(x / 40 + 5, y / 15, 3, 4);
  return Mix(sky, Hex(0xFFFFFF) * shade, cloud);
}

// With the fractal in 0..1, the far ridge lies between rows 119 and 137.
double FarHill(double x) {
  return 128 + 18 * Fractal2(x / 160, 0.5, 3, 8) - 9;
}
// The sine and the fractal together keep the near ridge between rows 141 and 175.
double NearHill(double x) {
  return 158 + 10 * std::sin(x / 95 + 1.2) + 14 * Fractal2(x / 120, 3.5, 3, 9) - 7;
}

// depth runs from 0 at the hill's edge to 1 sixty rows below it, so grass darkens downwards.
// Patches with low noise are darker, and the blade noise adds streaks of up to 35 percent darker
// green.
Rgb Grass(double x, double y, double top, Rgb light, Rgb dark) {
  const double depth = SmoothStep(top, top + 60, y);
  const double blades = Noise2(x / 1.6, y / 7, 12);
  const double patch = Fractal2(x / 50, y / 18, 3, 13);
  return Mix(Mix(light, dark, depth * 0.7 + 0.3 * (1 - patch)), dark * 0.8, 0.35 * blades);
}

// The tree at the left: trunk and a crown of overlapping round clumps.
bool Tree(double x, double y, Rgb* colour) {
  struct Clump {
    double x, y, r;
  };
  // Every clump that covers a pixel overwrites the colour, so the later clumps in this list lie on
  // top where clumps overlap.
  static const Clump clumps[] = {{84, 88, 30}, {58, 104, 24}, {110, 104, 25},
                                 {70, 72, 22}, {100, 70, 22}, {86, 118, 22}};
  bool hit = false;
  for (const Clump& c : clumps) {
    const double d = std::hypot(x - c.x, y - c.y) / c.r;
    // The noise wobbles each clump's edge by up to 4 percent of its radius.
    if (d > 1 + 0.08 * (Noise2(x / 3, y / 3, 17) - 0.5)) continue;
    // Each clump is lit from the upper left and darker towards its lower right.
    const double light = 0.55 + 0.5 * (-(x - c.x) - (y - c.y)) / (2 * c.r) + 0.25;
    const double leaf = Noise2(x / 2.2, y / 2.2, 19);
    *colour = Mix(Hex(0x1C5018), Hex(0x78C040), std::clamp(light + 0.3 * (leaf - 0.5), 0.0, 1.0));
    hit = true;
  }
  if (hit) return true;
  // The trunk is tested only when no clump is hit, so the crown hides its top. Its right edge
  // leans outwards 0.15 per row: about 90.5 at row 110 and 101 at row 180.
  if (x > 78 && x < 92 + (y - 120) * 0.15 && y >= 110 && y < 182) {
    const double bark = Noise2(x / 1.5, y / 9, 21);
    *colour = Mix(Hex(0x5A3818), Hex(0x8A6030), (x - 78) < 5 ? 0.8 : 0.3 * bark);
    return true;
  }
  return false;
}

// The straw skep on its stand at the right.
bool Hive(double x, double y, Rgb* colour) {
  const double cx = 548, base = 196;
  // The stand board covers rows 196 to 201, 80 pixels wide and centred on the hive; its top two
  // rows are lighter.
  if (y >= base && y < base + 6 && std::fabs(x - cx) < 40) {
    *colour = y < base + 2 ? Hex(0xA07040) : Hex(0x6A4420);
    return true;
  }
  // Two legs, 28 pixels either side of the centre, run down to row 213.
  if (y >= base + 6 && y < 214 && (std::fabs(x - cx + 28) < 3 || std::fabs(x - cx - 28) < 3)) {
    *colour = Hex(0x5A3818);
    return true;
  }
  const double e = EllipseRadius(x, y, cx, base, 34, 52);
  // Only the upper half of the ellipse is used, so the skep is a dome with half-width 34 and
  // height 52 standing on the board.
  if (y >= base || e > 1) return false;
  // The straw is banded every 8 rows up from the base, with the first 1.6 rows of each band
  // darkened.
  const double band = std::fmod(base - y, 8.0);
  // The straw is lit from the left and darkens towards the rim as e approaches 1.
  const double light = 0.75 + 0.35 * (cx - x) / 34 - 0.2 * e;
  Rgb straw = Mix(Hex(0x9A6A20), Hex(0xF0C868), std::clamp(light, 0.0, 1.0));
  if (band < 1.6) straw = straw * 0.6;
  straw = Mix(straw, straw * 0.75, Noise2(x / 1.4, y / 3, 25) * 0.5);
  // The entrance is a small dark ellipse just above the base.
  if (EllipseRadius(x, y, cx - 2, base - 6, 7, 5) < 1 && y < base - 1) straw = Hex(0x201008);
  *colour = straw;
  return true;
}

struct Flower {
  int x, y;
  Rgb petal;
  int size;
};

std::vector<Flower> PlaceFlowers() {
  const Rgb petals[] = {Hex(0xF04040), Hex(0xF8E040), Hex(0xF8F8F8), Hex(0xC060E0), Hex(0xF890C0)};
  // A fixed seed places the same flowers on every run.
  Prng random(1001);
  std::vector<Flower> flowers;
  for (int i = 0; i < 260; ++i) {
    // The square root pushes rows towards the bottom, so the flowers crowd into the foreground
    // below row 168.
    const int y = 168 + static_cast<int>(72 * std::sqrt(random.Unit()));
    const int x = random.Below(kWidth);
    // Flowers below row 215 are drawn larger, as nearer.
    flowers.push_back({x, y, petals[random.Below(5)], y > 215 ? 2 : 1});
  }
  return flowers;
}

}  // namespace

IndexedImage MakeMeadowPicture() {
  Canvas canvas(kWidth, kHeight);
  canvas.Paint(2, [](double x, double y) {
    Rgb colour = Sky(x, y);
    if (y > FarHill(x)) {
      colour = Mix(Hex(0x70A898), Hex(0x4C8C60), SmoothStep(FarHill(x), FarHill(x) + 30, y));
    }
    if (y > NearHill(x)) colour = Grass(x, y, NearHill(x), Hex(0x98D048), Hex(0x2C7020));
    Rgb thing;
    if (Tree(x, y, &thing) || Hive(x, y, &thing)) colour = thing;
    return colour;
  });
  for (const Flower& f : PlaceFlowers()) {
    for (int dy = -f.size; dy <= f.size; ++dy) {
      for (int dx = -f.size; dx <= f.size; ++dx) {
        // Keeps a diamond: size 1 gives 5 pixels and size 2 gives 13, with the centre pixel
        // yellow.
        if (std::abs(dx) + std::abs(dy) > f.size) continue;
        const bool centre = dx == 0 && dy == 0;
        canvas.Blend(f.x + dx, f.y + dy, centre ? Hex(0xF8C020) : f.petal, 1.0);
      }
    }
    // A one-pixel stem just below the diamond.
    canvas.Blend(f.x, f.y + f.size + 1, Hex(0x206010), 0.8);
  }
  return QuantizeToColourCount(canvas, 89, 0.85);
}

}  // namespace art
