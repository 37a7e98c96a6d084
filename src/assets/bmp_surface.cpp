#include "assets/bmp_surface.h"

#include "graphics/palette.h"

#include "platform/forbidden.h"

namespace {

std::uint32_t Field16(const std::uint8_t* file, std::uint32_t offset) {
  return file[offset] | (std::uint32_t{file[offset + 1]} << 8);
}

// The 32-bit fields are not 4-byte aligned in the file: read as two halves.
std::uint32_t Field32(const std::uint8_t* file, std::uint32_t offset) {
  return Field16(file, offset) | (Field16(file, offset + 2) << 16);
}

}  // namespace

bool BmpToSurface(Surface* record, const std::uint8_t* file, std::uint32_t size) {
  if (size < kBmpColourTable) return false;
  const std::uint32_t bitCount = Field16(file, kBmpBitCount);
  if (bitCount != 8) return false;
  // Mended: what the pictures of the program always are, and what any other
  // file might not be, is checked so that no read goes past the decoded bytes.
  const auto width = static_cast<std::int32_t>(Field32(file, kBmpWidth));
  const auto height = static_cast<std::int32_t>(Field32(file, kBmpHeight));
  if (Field32(file, kBmpInfoSize) != 40 || Field32(file, kBmpCompression) != 0 || width <= 0 ||
      height <= 0) {
    return false;
  }
  const std::uint32_t used = Field32(file, kBmpColoursUsed);
  const std::uint32_t colours = used != 0 ? used : (bitCount <= 8 ? 1u << bitCount : 0);
  if (colours > 256) return false;
  const std::uint64_t pixelsAt = kBmpColourTable + 4 * colours;
  const std::uint64_t pixelBytes =
      static_cast<std::uint64_t>(SurfaceStride(width)) * static_cast<std::uint64_t>(height);
  if (pixelsAt + pixelBytes > size) return false;

  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = CreatePaletteBitmap(width, height, &bits);
  if (bitmap == nullptr) return false;
  // File rows and surface rows share stride and order: one run translates
  // them all, row padding included.
  RemapPixels(bits, file + pixelsAt, reinterpret_cast<const RGBQUAD*>(file + kBmpColourTable),
              static_cast<std::int32_t>(colours), static_cast<std::int32_t>(pixelBytes));
  record->bitmap = bitmap;
  record->bits = bits;
  record->width = width;
  record->height = height;
  record->key = NoKey;
  return true;
}
