// What the program's own code has done on the calling host thread, as the
// device's pace (pace.h) measures it: the basic blocks it ran, and the bytes
// its block copies and fills moved, which the device prices by where they
// went (video memory behind the slow display bus, or ordinary memory).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::detail {

struct WorkDone {
  std::uint64_t blocks = 0;      // basic blocks run
  std::uint64_t ramBytes = 0;    // bytes copied or filled in ordinary memory
  std::uint64_t videoBytes = 0;  // bytes written into video memory
};

// Everything done so far on this host thread; every count only grows.
WorkDone WorkDoneOnThisThread();

// Where video memory lies (and its second address, if any), so that copies
// into it are told apart; empty ranges when it lies nowhere the program
// could write. Set by the device while no device thread runs.
void SetVideoRanges(const std::uint8_t* memory, const std::uint8_t* mirror, std::size_t bytes);

}  // namespace platform::detail
