// The handheld the program was written for, as the emulator makes it unless
// told otherwise: one record that the command line, the page, the device's
// configuration and the desktop Windows binding all start from. Plain
// constants, so that any build may include it.
#pragma once

#include <cstdint>

namespace platform {

// Where video memory lies in the address space of the process.
inline constexpr std::uintptr_t kVideoHidden = 0;  // GDI output only
inline constexpr std::uintptr_t kVideoAtCandidate = 0x08130000;
inline constexpr std::uintptr_t kVideoForcingOwnPalette = 0x08180000;
inline constexpr std::uintptr_t kVideoFoundByScan = 0x0A1F0000;

struct HandheldProfile {
  int width;  // the screen, in pixels
  int height;
  int depth;  // bits per pixel
  // The CPU's clock in MHz, which sets what the program's own work costs in
  // device time: the 640x240 handhelds had 75 to 200 MHz MIPS or SH-3
  // processors.
  std::uint32_t cpuMhz;
  std::uintptr_t videoAddress;  // where the program's probe finds video memory
};

inline constexpr HandheldProfile kHandheld{
    .width = 640, .height = 240, .depth = 8, .cpuMhz = 133, .videoAddress = kVideoAtCandidate};

}  // namespace platform
