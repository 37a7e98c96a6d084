// Counts the work done on each host thread in the handheld's CPU cycles:
// what the program reports of its own code, and the system's work priced
// here. Only adds to a thread-local count, so the program may report from
// its innermost loops without taking the device's lock.
#include "platform/kernel/work_meter.h"

#include <atomic>

#include "platform/cpu_meter.h"
#include "platform/kernel/pace_prices.h"

namespace {

thread_local platform::detail::WorkDone tWork;

struct Range {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
};
Range gVideo, gMirror;

bool Inside(const Range& range, const void* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  return a >= range.begin.load(std::memory_order_relaxed) &&
         a < range.end.load(std::memory_order_relaxed);
}

bool InVideoMemory(const void* p) {
  return Inside(gVideo, p) || Inside(gMirror, p);
}

void SetRange(Range& range, const std::uint8_t* start, std::size_t bytes) {
  const auto a = reinterpret_cast<std::uintptr_t>(start);
  range.begin.store(start ? a : 0, std::memory_order_relaxed);
  range.end.store(start ? a + bytes : 0, std::memory_order_relaxed);
}

}  // namespace

void CountCycles(std::uint64_t cycles) {
  tWork.programCycles += cycles;
}

void CountCopy(const void* destination, std::size_t bytes) {
  using namespace platform::detail;
  tWork.systemCycles +=
      bytes * (InVideoMemory(destination) ? kVideoCopyCyclesPerByte : kRamCopyCyclesPerByte);
}

void CountStores(const void* destination, std::size_t bytes) {
  if (InVideoMemory(destination)) {
    tWork.systemCycles += bytes * platform::detail::kDisplayBusCyclesPerByte;
  }
}

namespace platform::detail {

WorkDone WorkDoneOnThisThread() {
  return tWork;
}

void CountSystemCycles(std::uint64_t cycles) {
  tWork.systemCycles += cycles;
}

void SetVideoRanges(const std::uint8_t* memory, const std::uint8_t* mirror, std::size_t bytes) {
  SetRange(gVideo, memory, bytes);
  SetRange(gMirror, mirror, bytes);
}

}  // namespace platform::detail
