// What the handheld has and the desktop has not: its kernel's Random and the
// size of its screen.
#include <cstdint>

#include "platform/handheld_profile.h"
#include "platform/wince.h"

namespace {

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Seeded once per process from the performance counter, then stepped
// atomically: the render thread and the window thread may both draw numbers.
volatile LONG64 RandomState = 0;
volatile LONG RandomSeeded = 0;

}  // namespace

DWORD Random() {
  if (InterlockedCompareExchange(&RandomSeeded, 1, 0) == 0) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    InterlockedExchangeAdd64(&RandomState, static_cast<LONG64>(Mix(now.QuadPart)));
  }
  const auto step = static_cast<LONG64>(0x9E3779B97F4A7C15ull);
  const auto z = static_cast<std::uint64_t>(InterlockedExchangeAdd64(&RandomState, step) + step);
  return static_cast<DWORD>(Mix(z) >> 32);
}

#undef GetSystemMetrics
int HandheldSystemMetrics(int index) {
  // The binding has no device configuration: the screen is the handheld's.
  if (index == SM_CXSCREEN) return platform::kHandheld.width;
  if (index == SM_CYSCREEN) return platform::kHandheld.height;
  return GetSystemMetrics(index);
}
