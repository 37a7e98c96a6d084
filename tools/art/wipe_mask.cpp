// Picture 100: the wipe's mask. White pixels keep the outgoing picture, black
// ones show the incoming one; the white share of a column grows from nothing
// at column 8 to everything at column 75, scattered so the band looks like a
// soft dissolve rather than stripes.
#include <array>
#include <numeric>

#include "pictures.h"
#include "prng.h"

namespace art {
namespace {

constexpr int kWidth = 80, kHeight = 240;
constexpr int kBlack = 0, kWhite = 255;

// (column, white pixels) along which the counts rise; straight in between.
constexpr std::array<std::array<int, 2>, 7> kProfile = {
    {{7, 0}, {8, 12}, {20, 44}, {40, 123}, {60, 188}, {74, 235}, {75, 240}}};

int WhiteCount(int column) {
  if (column <= kProfile.front()[0]) return 0;
  if (column >= kProfile.back()[0]) return kHeight;
  std::size_t i = 1;
  while (kProfile[i][0] < column) ++i;
  const auto [x0, y0] = kProfile[i - 1];
  const auto [x1, y1] = kProfile[i];
  return y0 + ((y1 - y0) * (column - x0) + (x1 - x0) / 2) / (x1 - x0);
}

}  // namespace

IndexedImage MakeWipeMask() {
  IndexedImage image;
  image.width = kWidth;
  image.height = kHeight;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint32_t>(i);
    image.colours.push_back(v << 16 | v << 8 | v);
  }
  image.pixels.assign(static_cast<std::size_t>(kWidth * kHeight), kBlack);
  Prng random(0xD15501Eu);
  std::array<int, kHeight> rows;
  for (int x = 0; x < kWidth; ++x) {
    // A fresh shuffle per column: the first WhiteCount rows turn white.
    std::iota(rows.begin(), rows.end(), 0);
    for (int i = kHeight - 1; i > 0; --i) std::swap(rows[i], rows[random.Below(i + 1)]);
    for (int i = 0; i < WhiteCount(x); ++i) image.at(x, rows[i]) = kWhite;
  }
  return image;
}

}  // namespace art
