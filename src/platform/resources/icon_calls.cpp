// Icons and plain bitmaps from the program's resources.
#include <cstring>

#include "platform/handles.h"
#include "platform/resources/icon_store.h"
#include "platform/resources/resource_store.h"
#include "platform/trace.h"

namespace platform::detail {

const Icon* IconOf(DeviceState& state, HICON icon) {
  return As<Icon>(state, icon, ObjectKind::Icon);
}

}  // namespace platform::detail

using namespace platform::detail;

namespace {

constexpr const char* kIconGroup = "#14";
constexpr const char* kIconImage = "#3";
constexpr const char* kPlainBitmap = "#2";

HICON LoadIconSized(DeviceState& s, LPCWSTR name, int width) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  const platform::EmbeddedResource* group = FindEmbedded(s, kIconGroup, id);
  if (group == nullptr) return nullptr;
  int imageId = PickGroupEntry(group->data, group->size, width);
  const platform::EmbeddedResource* image = FindEmbedded(s, kIconImage, imageId);
  if (image == nullptr) return nullptr;
  std::optional<Icon> decoded = DecodeIconImage(image->data, image->size);
  if (!decoded) return nullptr;
  auto icon = std::make_unique<Icon>(std::move(*decoded));
  return ToHandle<HICON>(Adopt(s, std::move(icon)));
}

HBITMAP LoadPlainBitmap(DeviceState& s, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  const platform::EmbeddedResource* r = FindEmbedded(s, kPlainBitmap, id);
  if (r == nullptr || r->size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, r->data, sizeof h);
  if (h.biSize < sizeof h || h.biBitCount != 8 || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biHeight <= 0 || h.biWidth > 32767 || h.biHeight > 32767) {
    return nullptr;
  }
  auto b = std::make_unique<Bitmap>();
  b->width = h.biWidth;
  b->height = h.biHeight;
  b->stride = (h.biWidth + 3) & ~3;
  b->colourCount = h.biClrUsed == 0 ? 256 : static_cast<int>(h.biClrUsed);
  if (b->colourCount > 256) return nullptr;
  std::size_t coloursAt = h.biSize;
  std::size_t pixelsAt = coloursAt + 4 * static_cast<std::size_t>(b->colourCount);
  std::size_t bytes = static_cast<std::size_t>(b->stride) * b->height;
  if (pixelsAt + bytes > r->size) return nullptr;
  std::memcpy(b->colours.data(), r->data + coloursAt, 4 * static_cast<std::size_t>(b->colourCount));
  b->pixels.assign(r->data + pixelsAt, r->data + pixelsAt + bytes);
  return ToHandle<HBITMAP>(Adopt(s, std::move(b)));
}

}  // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  (void)instance;
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "LoadIconW").Str("name", ResourceName(name));
  return LoadIconSized(s, name, 32);
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  (void)instance, (void)height, (void)flags;
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "LoadImageW").Str("name", ResourceName(name)).Num("type", type).Num("width", width);
  if (type == IMAGE_ICON) return LoadIconSized(s, name, width > 0 ? width : 32);
  if (type == IMAGE_BITMAP) return LoadPlainBitmap(s, name);
  Fail("LoadImageW", "only icons and bitmaps");
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  (void)instance;
  DeviceState& s = State();
  auto lock = Enter(s);
  TraceLine(s, "LoadBitmapW").Str("name", ResourceName(name));
  return LoadPlainBitmap(s, name);
}
