// What the calling host thread has done as the device's pace (pace.h)
// measures it, in cycles of the handheld's CPU: the program's own work as
// it reported it (platform/cpu_meter.h), and the system's work on its
// behalf (bytes written into video memory, platform calls, page-table walks,
// GDI's writes to the screen).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::detail {

struct WorkDone {
  std::uint64_t programCycles = 0;
  std::uint64_t systemCycles = 0;
};

inline WorkDone operator-(const WorkDone& a, const WorkDone& b) {
  return {a.programCycles - b.programCycles, a.systemCycles - b.systemCycles};
}

inline WorkDone& operator+=(WorkDone& a, const WorkDone& b) {
  a.programCycles += b.programCycles;
  a.systemCycles += b.systemCycles;
  return a;
}

// Everything done so far on this host thread; every count only grows.
WorkDone WorkDoneOnThisThread();

// Adds the system's own work for the calling thread.
void CountSystemCycles(std::uint64_t cycles);

// Where video memory lies (and its second address, if any), so that copies
// into it are told apart; empty ranges when it lies nowhere the program
// could write. Set by the device while no device thread runs.
void SetVideoRanges(const std::uint8_t* memory, const std::uint8_t* mirror, std::size_t bytes);

}  // namespace platform::detail
