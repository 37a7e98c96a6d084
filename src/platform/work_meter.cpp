// Counts the program's own work: the program's libraries are compiled with
// a call to a counting hook at the start of every basic block (g++'s and
// clang's -fsanitize-coverage=trace-pc, or clang's trace-pc-guard), and the
// hook adds one to the calling thread's count. This file itself is never
// compiled with the hook, or it would count itself.
#include "platform/work_meter.h"

namespace {

thread_local std::uint64_t tBlocks = 0;

}  // namespace

extern "C" {

// Called by instrumented code at every basic block it enters.
void __sanitizer_cov_trace_pc() {
  ++tBlocks;
}

void __sanitizer_cov_trace_pc_guard(std::uint32_t*) {
  ++tBlocks;
}

// Called once per instrumented module with its guards; they need no numbers.
void __sanitizer_cov_trace_pc_guard_init(std::uint32_t*, std::uint32_t*) {}

}  // extern "C"

namespace platform::detail {

std::uint64_t BlocksRunOnThisThread() {
  return tBlocks;
}

}  // namespace platform::detail
