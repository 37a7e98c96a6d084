// The device on the one thread of a browser page (built with fibers).
//
// The device's threads are fibers and the page lends its thread to them a
// slice at a time, from its animation frames:
//
//   platform::StartDeviceFiber(&Boot, &settings);   // Boot makes a Device and runs it
//   // each animation frame:
//   platform::SliceEnd end = platform::RunDeviceSlice(untilUs, 12.0);
//
// A slice ends when device time would pass untilUs, when the wall-clock
// budget is spent (checked whenever device time moves), or when the body
// returns. Device time only moves while a slice runs.
#pragma once

#include <cstdint>

namespace platform {

enum class SliceEnd { TimeReached, BudgetSpent, Finished };

// Makes the fiber that will run body(arg) on the first slice; the body
// makes the Device (whose "main" thread it becomes) and runs the program.
// Any earlier body must have finished.
void StartDeviceFiber(void (*body)(void*), void* arg);

// Runs the device until one of the ends above; from the page, never from
// inside the body.
SliceEnd RunDeviceSlice(std::uint64_t untilUs, double budgetMs);

}  // namespace platform
