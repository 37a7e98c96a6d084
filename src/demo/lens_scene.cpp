#include "demo/lens_scene.h"

#include <cmath>

#include "demo/sequencer.h"
#include "graphics/draw.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/app_words.h"

#include "platform/forbidden.h"

std::int32_t* LensTable = nullptr;
std::int32_t LensX = 0;
std::int32_t LensY = 0;
std::int32_t LensDX = 0;
std::int32_t LensDY = 0;

std::int32_t LensRim(std::int32_t size, std::int32_t depth) {
  const std::int32_t r = size / 2;
  return static_cast<std::int32_t>(std::sqrt(static_cast<double>(r * r - depth * depth)) + 0.5);
}

void FillLensTable(std::int32_t* table, std::int32_t size, std::int32_t depth) {
  const std::int32_t r = size / 2;
  const std::int32_t rim = LensRim(size, depth);
  for (std::int32_t i = -r; i < r; ++i) {
    for (std::int32_t j = -r; j < r; ++j) {
      std::int32_t entry = (i + r) * size + (j + r);
      if (j * j + i * i < rim * rim) {
        const double z = std::sqrt(static_cast<double>(r * r - j * j - i * i));
        // Kept quirk: negative offsets round toward the centre.
        // Adding a half and truncating rounds only positive offsets to the
        // nearest pixel; negative ones move toward the centre.
        const auto u = static_cast<std::int32_t>(static_cast<double>(j * depth) / z + 0.5);
        const auto v = static_cast<std::int32_t>(static_cast<double>(i * depth) / z + 0.5);
        entry = (v + r) * size + (u + r);
      }
      table[(i + r) * size + (j + r)] = entry;
    }
  }
}

void BuildLensTable(std::int32_t size, std::int32_t depth) {
  const auto bytes = static_cast<UINT>(size * size) * sizeof(std::int32_t);
  LensTable = static_cast<std::int32_t*>(LocalAlloc(LMEM_ZEROINIT, bytes));
  if (LensTable != nullptr) FillLensTable(LensTable, size, depth);
}

void MoveLens() {
  const std::int32_t nx = LensX + LensDX;
  const std::int32_t ny = LensY + LensDY;
  // All four tests look at the new position; on a screen narrower than the
  // lens both horizontal ones hold and the second wins.
  if (nx < 0) LensDX = 5;
  if (nx + LensSize > ScreenWidth) LensDX = -5;
  if (ny < 0) LensDY = 2;
  if (ny + LensSize > ScreenHeight) LensDY = -2;
  LensX = nx;
  LensY = ny;
}

void LensSetup() {
  BuildLensTable(LensSize, LensDepth);
  LensX = (ScreenWidth - LensSize) / 2;
  LensY = (ScreenHeight - LensSize) / 2;
  LensDX = -5;
  LensDY = 2;
}

void LensDraw(HDC dc) {
  // Without its table the lens is left out of the scene altogether.
  if (LensTable == nullptr) return;
  MoveLens();
  // The picture alone is read, never the back buffer, so the square shows no
  // trace of an earlier frame.
  const Surface* picture = CurrentBackground;
  if (picture != nullptr) {
    const std::int32_t* entry = LensTable;
    for (std::int32_t row = 0; row < LensSize; ++row) {
      for (std::int32_t column = 0; column < LensSize; ++column, ++entry) {
        const int colour =
            GetSurfacePixel(picture, LensX + *entry % LensSize, LensY + *entry / LensSize);
        PutBackPixel(LensX + column, LensY + row, colour);
      }
    }
  }
  // The strips uncovered since the last frame lay outside the rim, where the
  // screen already shows the picture, so the new square alone is presented.
  Present(dc, LensX, LensY, LensSize, LensSize);
}

void LensRelease() {
  LocalFree(LensTable);
  LensTable = nullptr;
}
