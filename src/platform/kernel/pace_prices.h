// What the system's own work costs the handheld's CPU, in its cycles: the C
// runtime's block copy, the display bus, a platform call. The program prices
// its own work (words/work_prices.h). The memory figures are the class's,
// stated in docs/ARCHITECTURE.md ("The device's pace").
#pragma once

#include <cstdint>

namespace platform::detail {

// A byte that a block copy moves within ordinary memory: 1.2 copy
// instructions, and three 16-byte line transfers (source filled,
// destination filled, written back) of 24 cycles each on the 33 MHz bus.
inline constexpr std::uint64_t kRamCopyCyclesPerByte = 6;

// The display controller's uncached 16-bit bus: 4 bus clocks a write, so 8
// CPU cycles a byte (about 16 MB/s at 133 MHz).
inline constexpr std::uint64_t kDisplayBusCyclesPerByte = 8;

// A byte a block copy writes into video memory: the copy's instructions,
// its source line, and the display bus.
inline constexpr std::uint64_t kVideoCopyCyclesPerByte = 11;

// A platform call: the trap into the kernel, the checks of its arguments and
// the return (assumed: about 0.75 µs at 133 MHz), before the call's own
// work. The video memory detection makes some 124,000 calls, about 0.1 s.
inline constexpr std::uint64_t kCallCycles = 100;

// IsBadReadPtr/IsBadWritePtr: a walk of the page table, per 4 KB page the
// range spans.
inline constexpr std::uint64_t kMemoryMapCyclesPerPage = 20;
inline constexpr std::uint64_t kMemoryMapPageBytes = 4096;

}  // namespace platform::detail
