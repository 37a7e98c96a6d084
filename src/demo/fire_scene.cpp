#include "demo/fire_scene.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "assets/font.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "platform/cpu_meter.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

namespace {

// The ramp's non-constant stretches, in 6-bit levels; everything between
// them is the level given beside each builder below.
constexpr std::uint8_t RedLow[] = {0, 6, 6, 7, 8, 8, 9, 10, 10, 9, 9, 8,
                                   7, 7, 6, 5, 5, 4, 4, 3,  2,  2, 1};  // heat 0..22
constexpr std::uint8_t RedHigh[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 10, 11, 12, 13,
                                    14, 15, 16, 17, 18, 19, 20, 21, 21, 22, 23, 24, 25, 26,
                                    27, 28, 29, 30, 31, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                    40, 41, 42, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
                                    52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};  // 188..255
constexpr std::uint8_t GreenMiddle[] = {
    1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10, 11, 11,
    12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22,
    23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29, 30, 30, 31, 31, 32, 32, 33, 33, 34,
    34, 35, 35, 36, 36, 37, 38, 38, 39, 39, 40, 40, 41, 41, 42, 42, 43, 43, 44, 44, 45, 45,
    46, 46, 47, 47, 48, 48, 49, 49, 50, 50, 51, 52, 52, 52, 52, 52, 53, 53, 53, 53, 54, 54,
    54, 54, 54, 55, 55, 55, 55, 56, 56, 56, 56, 57, 57, 57, 57, 57, 58, 58, 58, 58, 59, 59,
    59, 59, 60, 60, 60, 60, 60, 61, 61, 61, 61, 62, 62, 62, 62};  // heat 40..186
constexpr std::uint8_t BlueLow[] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24,
                                    26, 28, 30, 32, 32, 33, 34, 35, 36, 36, 37, 38,
                                    39, 40, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                                    50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61};  // heat 8..55

static_assert(std::size(RedLow) == 23);
static_assert(std::size(RedHigh) == 256 - 188);
static_assert(std::size(GreenMiddle) == 187 - 40);
static_assert(std::size(BlueLow) == 56 - 8);

// Level at heat h of a ramp that is `before` below `first`, follows
// `stretch` from there and is `after` past its end.
template <std::size_t N>
constexpr std::uint8_t Stretch(int h, std::uint8_t before, const std::uint8_t (&stretch)[N],
                               int first, std::uint8_t after) {
  if (h < first) return before;
  if (h < first + static_cast<int>(N)) return stretch[h - first];
  return after;
}

constexpr std::array<FireLevel, 256> MakeFireColours() {
  std::array<FireLevel, 256> colours{};
  for (int h = 0; h < 256; ++h) {
    const std::uint8_t red = h < 188 ? Stretch(h, 0, RedLow, 0, 0) : RedHigh[h - 188];
    colours[h] = {red, Stretch(h, 0, GreenMiddle, 40, 63), Stretch(h, 0, BlueLow, 8, 63)};
  }
  return colours;
}

constexpr std::int32_t FullHeat = 255;
constexpr std::int32_t Cooling = 16;
constexpr std::int32_t SpreadCells = FireCells - 2 * FireColumns;  // rows 0..51 are rewritten
constexpr std::int32_t SeedRow = FireRows - 2;

}  // namespace

constinit const std::array<FireLevel, 256> FireColours = MakeFireColours();

FireState Fire;
const char* const Messages[MessageCount] = {"Hello",  "Thank you", "for watching",
                                            "DoZEZE", "from",      "dozeze.example"};

void SpreadFire() {
  // Kept quirk: the edge columns take sources from the neighbouring rows.
  // Every source cell lies after the cell written, so one buffer holds both
  // the old and the new values. The run is flat: column 0 takes its
  // below-left source from column 199 of its own row, and column 199 its
  // below-right one from column 0 two rows down.
  std::int32_t* cell = Fire.buffer;
  for (std::int32_t k = 0; k < SpreadCells; ++k) {
    const std::int32_t sum = cell[k + FireColumns - 1] + cell[k + FireColumns] +
                             cell[k + FireColumns + 1] + cell[k + 2 * FireColumns];
    const std::int32_t heat = (sum - Cooling) / 4;
    cell[k] = heat < 0 ? 0 : heat;
  }
}

void SeedFire() {
  // About half the columns take a fresh heat; the rest repeat their left
  // neighbour's, which gives the flames their width.
  std::int32_t heat = 0;
  for (std::int32_t c = 0; c < FireColumns; ++c) {
    if ((Random() & 1) != 0) heat = static_cast<std::int32_t>(Random() & 0xFF);
    Fire.buffer[SeedRow * FireColumns + c] = heat;
    Fire.buffer[(SeedRow + 1) * FireColumns + c] = heat;
  }
}

void StampText(std::int32_t x, std::int32_t row, const char* text) {
  const Font* font = CurrentFont;
  if (font == nullptr || text == nullptr) return;
  const Surface* sheet = font->sheet;
  const int key = sheet != nullptr ? sheet->key & 0xFF : 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    const int c = *p;
    // Codes past 127 have no advance entry: they draw nothing and keep the pen.
    const std::int32_t width = c < 128 ? font->advance[c] : 0;
    const std::int32_t sx = (c % 16) * font->cellWidth;
    const std::int32_t sy = (c / 16) * font->cellHeight;
    for (std::int32_t gy = 0; gy < font->cellHeight; ++gy) {
      const std::int32_t fireRow = row + gy;
      if (fireRow < 0 || fireRow >= FireRows) continue;
      for (std::int32_t gx = 0; gx < width; ++gx) {
        // Mended: ink that would fall outside the buffer's columns is dropped
        // rather than carried into the neighbouring row.
        const std::int32_t column = x + gx;
        if (column < 0 || column >= FireColumns) continue;
        if ((GetSurfacePixel(sheet, sx + gx, sy + gy) & 0xFF) != key) {
          Fire.buffer[fireRow * FireColumns + column] = FullHeat;
        }
      }
    }
    x += width;
  }
}

void BurnMessages() {
  if (Fire.messageCountdown != 0) {
    --Fire.messageCountdown;
    return;
  }
  Fire.messageCountdown = MessageInterval;
  StampText(Fire.messageX[Fire.messageIndex], MessageRow, Messages[Fire.messageIndex]);
  Fire.messageIndex = Fire.messageIndex + 1 == MessageCount ? 0 : Fire.messageIndex + 1;
}

namespace {

// Fire row r as its 2 x 2 blocks: the pixels a box per cell would give, put
// in the back buffer a whole screen row at a time, clipped like a box.
void DrawFireRow(std::int32_t r) {
  if (NoBackBuffer()) return;
  const std::int32_t* cell = Fire.buffer + r * FireColumns;
  // Looked up, then doubled, in two passes: the doubling alone is a loop the
  // compiler vectorises, and one fused loop measured 15% slower.
  std::uint8_t colours[FireColumns];
  for (std::int32_t c = 0; c < FireColumns; ++c) colours[c] = Fire.ramp[cell[c] & 0xFF];
  std::uint8_t pixels[2 * FireColumns];
  for (std::int32_t c = 0; c < FireColumns; ++c) pixels[2 * c] = pixels[2 * c + 1] = colours[c];
  const std::int32_t left = std::max(FireLeft, 0);
  const std::int32_t right = std::min(FireLeft + 2 * FireColumns, Graphics.backBuffer->width);
  if (right <= left) return;
  for (std::int32_t y = FireTop + 2 * r; y < FireTop + 2 * r + 2; ++y) {
    if (y < 0 || y >= Graphics.backBuffer->height) continue;
    std::copy(pixels + (left - FireLeft), pixels + (right - FireLeft), BackPixelAddress(left, y));
  }
}

}  // namespace

void FireSetup() {
  // Colour matching is too slow for every block of every frame; it runs once
  // per heat here.
  for (int h = 0; h < 256; ++h) {
    const FireLevel& level = FireColours[h];
    Fire.ramp[h] = static_cast<std::uint8_t>(
        NearestColour(RGB(4 * level.red, 4 * level.green, 4 * level.blue)));
  }
  Fire.messageIndex = 0;
  Fire.messageCountdown = MessageInterval;
  for (std::int32_t& cell : Fire.buffer) cell = 0;
  for (std::int32_t m = 0; m < MessageCount; ++m) {
    Fire.messageX[m] = (FireColumns - TextWidth(Messages[m])) / 2;
  }
  CountCycles(FireSetupCycles);
}

void FireDraw(HDC dc) {
  SpreadFire();
  SeedFire();
  BurnMessages();
  for (std::int32_t r = 0; r < FireShownRows; ++r) DrawFireRow(r);
  CountCycles(FireFrameCycles);
  Present(dc, FireLeft, FireTop, 2 * FireColumns, 2 * FireShownRows);
}
