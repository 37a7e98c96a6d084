// Finding video memory: paint known greys into the first screen pixels
// through GDI and look for an address whose first word follows them.
#include <cstdint>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"

#include "platform/forbidden.h"

const std::uintptr_t CandidateAddresses[8] = {0x06130000, 0x08120000, 0x08130000, 0x08140000,
                                              0x08180000, 0x081C0000, 0x0A130000, 0};

namespace {

constexpr int ProbePixels = 64;

// What each depth with direct output needs: its blitter, the shift from a
// grey level to a device pixel, and the two greys the probe paints with the
// first video word each gives. At 8 bpp the probe paints the black and white
// of the system palette.
struct DepthSettings {
  std::int32_t depth;
  DirectBlitter blitter;
  std::int32_t greyShift;
  std::int32_t firstGrey;
  std::uint32_t firstWord;
  std::int32_t secondGrey;
  std::uint32_t secondWord;
};

constexpr DepthSettings DepthTable[] = {
    {2, BlitDirect2, 6, 192, 0xAAAAAAAAu, 128, 0x55555555u},
    {4, BlitDirect4, 4, 192, 0xCCCCCCCCu, 128, 0x88888888u},
    {8, BlitDirect8, 0, 0, 0x00000000u, 255, 0xFFFFFFFFu},
};

constexpr UINT_PTR OtherMemorySize = 768000;

// Asked before probing; the answers are not used.
void AskAboutOtherMemory() {
  IsBadWritePtr(reinterpret_cast<void*>(std::uintptr_t{0x42000000}), OtherMemorySize);
  IsBadWritePtr(reinterpret_cast<void*>(std::uintptr_t{0x43000000}), OtherMemorySize);
}

std::uint32_t ReadWord(std::uintptr_t address) {
  return *reinterpret_cast<const volatile std::uint32_t*>(address);
}

}  // namespace

void SaveProbePixels(HDC screen) {
  for (int x = 0; x < ProbePixels; ++x)
    Graphics.screen.savedProbeColours[x] = GetPixel(screen, x, 0);
}

void PaintProbePixels(HDC screen, int grey) {
  const COLORREF colour = static_cast<COLORREF>(grey) * 0x010101u;
  for (int x = 0; x < ProbePixels; ++x) SetPixel(screen, x, 0, colour);
}

void RestoreProbePixels(HDC screen) {
  for (int x = 0; x < ProbePixels; ++x)
    SetPixel(screen, x, 0, Graphics.screen.savedProbeColours[x]);
}

bool ProbeFramebuffer(std::uintptr_t address) {
  HDC screen = GetDC(nullptr);
  auto* memory = reinterpret_cast<void*>(address);
  const auto bytes = static_cast<UINT_PTR>(Graphics.screen.framebufferBytes);
  // Both checks, every time, before anything is painted or read.
  const bool notWritable = IsBadWritePtr(memory, bytes) != FALSE;
  const bool notReadable = IsBadReadPtr(memory, bytes) != FALSE;
  if (notWritable || notReadable) {
    ReleaseDC(nullptr, screen);
    return false;
  }
  SaveProbePixels(screen);
  PaintProbePixels(screen, Graphics.screen.firstGrey);
  bool found = ReadWord(address) == Graphics.screen.firstWord;
  if (found) {
    PaintProbePixels(screen, Graphics.screen.secondGrey);
    found = ReadWord(address) == Graphics.screen.secondWord;
  }
  RestoreProbePixels(screen);
  ReleaseDC(nullptr, screen);
  return found;
}

void ReadScreenSize() {
  Graphics.screen.width = GetSystemMetrics(SM_CXSCREEN);
  Graphics.screen.height = GetSystemMetrics(SM_CYSCREEN);
}

OutputMode DetectOutput() {
  // Nothing found yet: an earlier set-up's address (another handheld's, in
  // tests that boot several) must never be written to.
  Graphics.screen.videoMemory = nullptr;
  Graphics.screen.blitter = nullptr;
  HDC screen = GetDC(nullptr);
  Graphics.screen.depth = GetDeviceCaps(screen, BITSPIXEL);
  ReadScreenSize();
  ReleaseDC(nullptr, screen);

  Graphics.greyShift = 0;
  const DepthSettings* settings = nullptr;
  for (const DepthSettings& d : DepthTable) {
    if (d.depth == Graphics.screen.depth) settings = &d;
  }
  if (settings == nullptr) return OUTPUT_GDI;
  Graphics.screen.blitter = settings->blitter;
  Graphics.greyShift = settings->greyShift;
  Graphics.screen.firstGrey = settings->firstGrey;
  Graphics.screen.firstWord = settings->firstWord;
  Graphics.screen.secondGrey = settings->secondGrey;
  Graphics.screen.secondWord = settings->secondWord;
  Graphics.screen.framebufferBytes =
      (Graphics.screen.width * Graphics.screen.height) / (8 / Graphics.screen.depth);

  AskAboutOtherMemory();

  for (const std::uintptr_t* candidate = CandidateAddresses; *candidate != 0; ++candidate) {
    if (ProbeFramebuffer(*candidate)) {
      Graphics.screen.videoMemory = reinterpret_cast<std::uint8_t*>(*candidate);
      return *candidate == OwnPaletteAddress ? OUTPUT_DIRECT_OWN_PALETTE : OUTPUT_DIRECT;
    }
  }
  for (std::uintptr_t address = ScanFirstAddress; address >= ScanLastAddress; address -= ScanStep) {
    if (ProbeFramebuffer(address)) {
      Graphics.screen.videoMemory = reinterpret_cast<std::uint8_t*>(address);
      return OUTPUT_DIRECT;
    }
  }
  return OUTPUT_GDI;
}
