// Any decoded picture file: the loader's header checks must keep every read
// inside the bytes, and what it accepts must be a whole surface.
#include <array>
#include <cstdint>
#include <memory>

#include "assets/bmp_surface.h"
#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "palette_332.h"
#include "platform/device.h"

namespace {

// The largest file a picture of the handheld's screen decodes to: a 640x240
// picture with a full colour table. Longer inputs only give the fuzzer more
// rows to translate, through the same loop.
constexpr std::size_t kLargestPicture = kBmpColourTable + 256 * 4 + 640 * 240;

std::array<PALETTEENTRY, 256> Palette;
std::unique_ptr<platform::Device> Handheld;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Palette = Palette332();
  Graphics.paletteEntries = Palette.data();
  Handheld = std::make_unique<platform::Device>(platform::DeviceConfig{});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestPicture) return 0;
  // An exact-size copy, so that a read past the end is caught.
  auto file = std::make_unique<std::uint8_t[]>(size);
  std::copy(data, data + size, file.get());
  auto* record = static_cast<Surface*>(LocalAlloc(LMEM_ZEROINIT, sizeof(Surface)));
  if (BmpToSurface(record, file.get(), static_cast<std::uint32_t>(size))) {
    if (record->bitmap == nullptr || record->width <= 0 || record->height <= 0 ||
        static_cast<std::uint64_t>(SurfaceStride(record->width)) * record->height > size) {
      __builtin_trap();
    }
    FreeSurface(record);
  } else {
    if (record->bitmap != nullptr) __builtin_trap();
    LocalFree(record);
  }
  return 0;
}
