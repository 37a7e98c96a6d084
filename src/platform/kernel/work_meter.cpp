// Counts the program's own work. The program's libraries are compiled with
// a call to a counting hook at the start of every basic block (g++'s and
// clang's -fsanitize-coverage=trace-pc, or clang's trace-pc-guard), and
// their calls to memcpy, memmove and memset are renamed to the counted ones
// below when they are built (see dz_count_work). This file itself is never
// compiled with the hook, or it would count itself.
#include "platform/kernel/work_meter.h"

#include <atomic>
#include <cstring>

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

void CountBytes(const void* destination, std::size_t bytes) {
  if (Inside(gVideo, destination) || Inside(gMirror, destination)) {
    tWork.videoBytes += bytes;
  } else {
    tWork.ramBytes += bytes;
  }
}

void SetRange(Range& range, const std::uint8_t* start, std::size_t bytes) {
  const auto a = reinterpret_cast<std::uintptr_t>(start);
  range.begin.store(start ? a : 0, std::memory_order_relaxed);
  range.end.store(start ? a + bytes : 0, std::memory_order_relaxed);
}

}  // namespace

extern "C" {

// Without the counting (fuzzing builds) the hooks are left to whoever else
// instruments the code, such as libFuzzer.
#if DZ_COUNT_WORK
// Called by instrumented code at every basic block it enters.
void __sanitizer_cov_trace_pc() {
  ++tWork.blocks;
}

void __sanitizer_cov_trace_pc_guard(std::uint32_t*) {
  ++tWork.blocks;
}

// Called once per instrumented module with its guards; they need no numbers.
void __sanitizer_cov_trace_pc_guard_init(std::uint32_t*, std::uint32_t*) {}
#endif

// What the program's memcpy, memmove and memset calls become.
void* dz_counted_memcpy(void* destination, const void* source, std::size_t bytes) {
  CountBytes(destination, bytes);
  return std::memcpy(destination, source, bytes);
}

void* dz_counted_memmove(void* destination, const void* source, std::size_t bytes) {
  CountBytes(destination, bytes);
  return std::memmove(destination, source, bytes);
}

void* dz_counted_memset(void* destination, int value, std::size_t bytes) {
  CountBytes(destination, bytes);
  return std::memset(destination, value, bytes);
}

}  // extern "C"

namespace platform::detail {

WorkDone WorkDoneOnThisThread() {
  return tWork;
}

void SetVideoRanges(const std::uint8_t* memory, const std::uint8_t* mirror, std::size_t bytes) {
  SetRange(gVideo, memory, bytes);
  SetRange(gMirror, mirror, bytes);
}

}  // namespace platform::detail
