// Finding video memory: paint known greys into the first screen pixels
// through GDI and look for an address whose first word follows them.
#include <cstdint>

#include "graphics/palette.h"
#include "graphics/screen_output.h"

#include "platform/forbidden.h"

const std::uintptr_t CandidateAddresses[8] = {0x06130000, 0x08120000, 0x08130000, 0x08140000,
                                              0x08180000, 0x081C0000, 0x0A130000, 0};

namespace {

constexpr int ProbePixels = 64;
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
  for (int x = 0; x < ProbePixels; ++x) ScreenInfo.savedProbeColours[x] = GetPixel(screen, x, 0);
}

void PaintProbePixels(HDC screen, int grey) {
  const COLORREF colour = static_cast<COLORREF>(grey) * 0x010101u;
  for (int x = 0; x < ProbePixels; ++x) SetPixel(screen, x, 0, colour);
}

void RestoreProbePixels(HDC screen) {
  for (int x = 0; x < ProbePixels; ++x) SetPixel(screen, x, 0, ScreenInfo.savedProbeColours[x]);
}

bool ProbeFramebuffer(std::uintptr_t address) {
  HDC screen = GetDC(nullptr);
  auto* memory = reinterpret_cast<void*>(address);
  const auto bytes = static_cast<UINT_PTR>(ScreenInfo.framebufferBytes);
  // Both checks, every time, before anything is painted or read.
  const bool notWritable = IsBadWritePtr(memory, bytes) != FALSE;
  const bool notReadable = IsBadReadPtr(memory, bytes) != FALSE;
  if (notWritable || notReadable) {
    ReleaseDC(nullptr, screen);
    return false;
  }
  SaveProbePixels(screen);
  PaintProbePixels(screen, ScreenInfo.firstGrey);
  bool found = ReadWord(address) == ScreenInfo.firstWord;
  if (found) {
    PaintProbePixels(screen, ScreenInfo.secondGrey);
    found = ReadWord(address) == ScreenInfo.secondWord;
  }
  RestoreProbePixels(screen);
  ReleaseDC(nullptr, screen);
  return found;
}

void ReadScreenSize() {
  ScreenInfo.width = GetSystemMetrics(SM_CXSCREEN);
  ScreenInfo.height = GetSystemMetrics(SM_CYSCREEN);
}

OutputMode DetectOutput() {
  HDC screen = GetDC(nullptr);
  ScreenInfo.depth = GetDeviceCaps(screen, BITSPIXEL);
  ReadScreenSize();
  ReleaseDC(nullptr, screen);

  GreyShift = 0;
  switch (ScreenInfo.depth) {
    case 2:
      ScreenInfo.blitter = BlitDirect2;
      GreyShift = 6;
      ScreenInfo.firstGrey = 192;
      ScreenInfo.firstWord = 0xAAAAAAAAu;
      ScreenInfo.secondGrey = 128;
      ScreenInfo.secondWord = 0x55555555u;
      break;
    case 4:
      ScreenInfo.blitter = BlitDirect4;
      GreyShift = 4;
      ScreenInfo.firstGrey = 192;
      ScreenInfo.firstWord = 0xCCCCCCCCu;
      ScreenInfo.secondGrey = 128;
      ScreenInfo.secondWord = 0x88888888u;
      break;
    case 8:
      // Black and white of the system palette: the starting values.
      ScreenInfo.blitter = BlitDirect8;
      break;
    default:
      return OUTPUT_GDI;
  }
  ScreenInfo.framebufferBytes = (ScreenInfo.width * ScreenInfo.height) / (8 / ScreenInfo.depth);

  AskAboutOtherMemory();

  for (const std::uintptr_t* candidate = CandidateAddresses; *candidate != 0; ++candidate) {
    if (ProbeFramebuffer(*candidate)) {
      ScreenInfo.videoMemory = reinterpret_cast<std::uint8_t*>(*candidate);
      return *candidate == OwnPaletteAddress ? OUTPUT_DIRECT_OWN_PALETTE : OUTPUT_DIRECT;
    }
  }
  for (std::uintptr_t address = ScanFirstAddress; address >= ScanLastAddress; address -= ScanStep) {
    if (ProbeFramebuffer(address)) {
      ScreenInfo.videoMemory = reinterpret_cast<std::uint8_t*>(address);
      return OUTPUT_DIRECT;
    }
  }
  return OUTPUT_GDI;
}
