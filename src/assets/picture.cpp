#include "assets/picture.h"

#include "assets/bmp_surface.h"
#include "assets/lzhuf.h"
#include "platform/cpu_meter.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

namespace {

// A BITMAP record as the handheld's 32-bit system sizes it.
constexpr int kBitmapRecordSize = 24;

// Far above the largest picture of the program (a 640x240 background decodes
// to about 150 KB); a bigger size word is damage, not a picture.
constexpr std::uint32_t kLargestDecoded = 4u << 20;

// Copies a plain bitmap resource into a new surface through GDI, which
// converts it to the surface's colour table, the program palette.
Surface* FromPlainBitmap(Surface* record, HBITMAP loaded) {
  BITMAP info{};
  GetObjectW(loaded, kBitmapRecordSize, &info);
  record->width = info.bmWidth;
  record->height = info.bmHeight;
  record->bitmap = CreatePaletteBitmap(record->width, record->height, &record->bits);
  if (record->bitmap == nullptr) {
    DeleteObject(loaded);
    LocalFree(record);
    return nullptr;
  }
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  SelectObject(from, loaded);
  SelectObject(to, record->bitmap);
  BitBlt(to, 0, 0, record->width, record->height, from, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(loaded);
  record->key = NoKey;
  return record;
}

// Unpacks an "LZBITMAP" resource and translates its pixels into a new surface.
Surface* FromPackedPicture(Surface* record, HINSTANCE instance, int id) {
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), u"LZBITMAP");
  const auto* stream = resource != nullptr
                           ? static_cast<const std::uint8_t*>(LoadResource(instance, resource))
                           : nullptr;
  const DWORD streamSize = stream != nullptr ? SizeofResource(instance, resource) : 0;
  // Mended: a stream without a whole size word, or one that promises more
  // than any picture, is refused before anything is allocated for it.
  const std::uint32_t size = streamSize >= 4 ? stream[0] | (stream[1] << 8) | (stream[2] << 16) |
                                                   (static_cast<std::uint32_t>(stream[3]) << 24)
                                             : 0;
  if (size == 0 || size > kLargestDecoded) {
    LocalFree(record);
    return nullptr;
  }
  auto* decoded = static_cast<std::uint8_t*>(LocalAlloc(LMEM_ZEROINIT, size));
  if (decoded == nullptr) {
    LocalFree(record);
    return nullptr;
  }
  CountCycles(LzhufDecode(stream, streamSize, decoded, size) * DecodedByteCycles);
  const bool made = BmpToSurface(record, decoded, size);
  LocalFree(decoded);
  if (!made) {
    LocalFree(record);
    return nullptr;
  }
  return record;
}

}  // namespace

Surface* LoadPicture(HINSTANCE instance, int id) {
  auto* record = static_cast<Surface*>(LocalAlloc(LMEM_ZEROINIT, sizeof(Surface)));
  if (record == nullptr) return nullptr;
  HBITMAP loaded = LoadBitmapW(instance, MAKEINTRESOURCEW(id));
  if (loaded != nullptr) return FromPlainBitmap(record, loaded);
  return FromPackedPicture(record, instance, id);
}

Surface* LoadKeyedPicture(HINSTANCE instance, int id, std::int32_t x, std::int32_t y) {
  Surface* surface = LoadPicture(instance, id);
  if (surface != nullptr) SetSurfaceKey(surface, x, y);
  return surface;
}
