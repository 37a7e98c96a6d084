/*
 * Maps a painted canvas onto device colours by serpentine Floyd–Steinberg error diffusion.
 * QuantizeToDevicePalette dithers once against all 256 device colours, keeping the key index out
 * of every visible pixel. QuantizeToColourCount dithers a first time against every device colour
 * only to count uses, keeps the colourCount most used colours, dithers again over just those, and
 * finally moves single pixels so that each table entry is used.
 */
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "palette332.h"

namespace art {
namespace {

// Squared distance in 0..255 channel space; no square root is taken because the result is only
// compared.
double Distance(Rgb a, std::uint32_t c) {
  const Rgb b = Hex(c);
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// Serpentine error diffusion of the canvas onto the given colours; returns the
// chosen entry per pixel. Transparent pixels get `transparent` and neither
// take nor pass on error.
std::vector<int> Diffuse(const Canvas& canvas, const std::vector<std::uint32_t>& colours,
                         const std::vector<bool>& usable, double diffusion, int transparent) {
  const int w = canvas.width(), h = canvas.height();
  // Per-pixel error carried in from pixels already visited; it starts at zero and is read when its
  // pixel's turn comes.
  std::vector<Rgb> error(static_cast<std::size_t>(w * h));
  std::vector<int> chosen(static_cast<std::size_t>(w * h));
  auto spread = [&](int x, int y, Rgb e, double weight) {
    // Error never reaches pixels off the canvas or transparent ones; there is no y < 0 test
    // because error only goes along the row or to the next one.
    if (x < 0 || x >= w || y >= h || canvas.alpha(x, y) < 0.5) return;
    error[static_cast<std::size_t>(y * w + x)] =
        error[static_cast<std::size_t>(y * w + x)] + e * weight;
  };
  for (int y = 0; y < h; ++y) {
    // Even rows run left to right, odd rows right to left; dir follows the scan, so the 7/16 share
    // always lands on the pixel visited next.
    const bool leftToRight = y % 2 == 0;
    const int dir = leftToRight ? 1 : -1;
    for (int i = 0; i < w; ++i) {
      const int x = leftToRight ? i : w - 1 - i;
      const std::size_t k = static_cast<std::size_t>(y * w + x);
      if (canvas.alpha(x, y) < 0.5) {
        chosen[k] = transparent;
        continue;
      }
      // Diffusion scales the error when it is taken, so with diffusion 0 each pixel simply gets
      // its nearest colour.
      Rgb want = canvas.at(x, y) + error[k] * diffusion;
      // Clamping bounds the accumulated error; blue gets the wider range, -64..319 against
      // -32..287.
      want = {std::clamp(want.r, -32.0, 287.0), std::clamp(want.g, -32.0, 287.0),
              std::clamp(want.b, -64.0, 319.0)};
      int best = -1;
      double bestDistance = 1e300;
      for (std::size_t c = 0; c < colours.size(); ++c) {
        if (!usable[c]) continue;
        const double d = Distance(want, colours[c]);
        // Strict less-than keeps the lowest index among equally near colours.
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<int>(c);
        }
      }
      chosen[k] = best;
      // The full error from the clamped target is spread, split 7, 3, 5 and 1 sixteenths, which
      // sum to one.
      const Rgb e = want - Hex(colours[static_cast<std::size_t>(best)]);
      spread(x + dir, y, e, 7.0 / 16);
      spread(x - dir, y + 1, e, 3.0 / 16);
      spread(x, y + 1, e, 5.0 / 16);
      spread(x + dir, y + 1, e, 1.0 / 16);
    }
  }
  return chosen;
}

}  // namespace

IndexedImage QuantizeToDevicePalette(const Canvas& canvas, const QuantizeOptions& options) {
  IndexedImage image;
  image.width = canvas.width();
  image.height = canvas.height();
  image.colours = DeviceColours();
  std::vector<bool> usable(256, true);
  // The key is left out of the search, and it is what transparent pixels get; with no key (-1)
  // they get index 0 via std::max.
  if (options.keyIndex >= 0) usable[static_cast<std::size_t>(options.keyIndex)] = false;
  const std::vector<int> chosen =
      Diffuse(canvas, image.colours, usable, options.diffusion, std::max(options.keyIndex, 0));
  image.pixels.assign(chosen.begin(), chosen.end());
  return image;
}

IndexedImage QuantizeToColourCount(const Canvas& canvas, int colourCount, double diffusion) {
  // Which device colours a full dither would use, and how often.
  const std::vector<std::uint32_t> device = DeviceColours();
  // Transparent pixels come back as 0 here and so count as uses of device colour 0.
  const std::vector<int> first = Diffuse(canvas, device, std::vector<bool>(256, true), 1.0, 0);
  std::array<long, 256> uses{};
  for (int c : first) ++uses[static_cast<std::size_t>(c)];
  std::vector<int> order(256);
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps equally used colours in device order, so unused colours with zero uses
  // are taken lowest index first; e.g. uses 100 for both 2 and 5 keeps 2 ahead of 5.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return uses[static_cast<std::size_t>(a)] > uses[static_cast<std::size_t>(b)];
  });
  // If fewer colours were used than colourCount, the pick is padded with unused ones, which the
  // final pass below then gives a pixel each.
  std::vector<int> picked(order.begin(), order.begin() + colourCount);
  // Sorting keeps the table in device order rather than by popularity.
  std::sort(picked.begin(), picked.end());

  IndexedImage image;
  image.width = canvas.width();
  image.height = canvas.height();
  image.storeColourCount = true;
  for (int index : picked) image.colours.push_back(device[static_cast<std::size_t>(index)]);
  const std::vector<int> chosen =
      Diffuse(canvas, image.colours, std::vector<bool>(image.colours.size(), true), diffusion, 0);
  image.pixels.assign(chosen.begin(), chosen.end());

  // A table entry nobody uses would be a wasted colour: give it to the pixel
  // whose painted colour is nearest to it.
  std::vector<long> count(image.colours.size());
  for (std::uint8_t p : image.pixels) ++count[p];
  for (std::size_t c = 0; c < image.colours.size(); ++c) {
    if (count[c] > 0) continue;
    std::size_t bestPixel = 0;
    double bestDistance = 1e300;
    for (std::size_t k = 0; k < image.pixels.size(); ++k) {
      // Only pixels whose entry has two or more users are taken, so moving one never leaves
      // another entry empty.
      if (count[image.pixels[k]] < 2) continue;
      const int x = static_cast<int>(k) % image.width, y = static_cast<int>(k) / image.width;
      // Nearness is judged against the painted colour, not the dithered one.
      const double d = Distance(canvas.at(x, y), image.colours[c]);
      if (d < bestDistance) {
        bestDistance = d;
        bestPixel = k;
      }
    }
    // The pixel moves to the unused entry and both counts follow, so later entries see the new
    // counts.
    --count[image.pixels[bestPixel]];
    image.pixels[bestPixel] = static_cast<std::uint8_t>(c);
    ++count[c];
  }
  return image;
}

}  // namespace art
