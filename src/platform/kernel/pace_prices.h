// What the program's counted work costs the handheld's CPU, in its cycles.
// Measured by scripts/calibrate-pace.sh: the same work run natively (counted
// blocks and bytes) and built for a MIPS II core of the VR41xx class under
// qemu-mipsel (instructions executed), with the cycle model and the memory
// figures that docs/ARCHITECTURE.md ("The device's pace") states.
#pragma once

#include <cstdint>

namespace platform::detail {

// 100 basic blocks of the g++ -O2 x86-64 build: 7.15 MIPS instructions a
// block at 1.30 cycles an instruction, weighted as one pass of the demo's
// loop runs its wipes and frames (the work itself ranges from 7.1 to 16.5
// cycles a block).
inline constexpr std::uint32_t kCyclesPer100Blocks = 927;

// A byte that the program's block copies and fills move in ordinary memory:
// 1.2 copy instructions, and three 16-byte line transfers (source filled,
// destination filled, written back) of 24 cycles each on the 33 MHz bus.
inline constexpr std::uint64_t kRamCyclesPerByte = 6;

// The display controller's uncached 16-bit bus: 4 bus clocks a write, so 8
// CPU cycles a byte (about 16 MB/s at 133 MHz).
inline constexpr std::uint64_t kDisplayBusCyclesPerByte = 8;

// A byte written into video memory: the copy's instructions, its source
// line, and the display bus.
inline constexpr std::uint64_t kVideoCyclesPerByte = 11;

}  // namespace platform::detail
