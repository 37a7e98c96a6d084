/*
 * Turns the work a device thread has counted into device time. StartWorkCount sets the thread's
 * mark. PayCall and PayCycles add the device's own cycles to the count. PayWork then takes
 * everything counted since the mark, at config.cpuMhz cycles a microsecond, and holds the CPU
 * through PayCpu once the total reaches a quantum.
 */
#include "platform/kernel/pace.h"

#include "platform/kernel/scheduler.h"
#include "platform/kernel/work_meter.h"
#include "platform/trace.h"

namespace platform::detail {

void StartWorkCount(DeviceThread& thread) {
  thread.workMark = WorkDoneOnThisThread();
  thread.cyclesOwed = 0;
}

namespace {

// Pays for the work counted since the thread's mark once it comes to a
// quantum; less is carried over.
void PayWork(DeviceState& state, std::unique_lock<std::mutex>& lock) {
  DeviceThread* self = CurrentThread();
  if (self == nullptr) return;
  const WorkDone now = WorkDoneOnThisThread();
  const WorkDone done = now - self->workMark;
  self->workMark = now;
  const std::uint64_t perUs = state.config.cpuMhz;
  // A zero clock rate turns pacing off; the mark has still moved, so this work is never charged
  // later.
  if (perUs == 0) return;
  self->cyclesOwed += done.programCycles + done.systemCycles;
  // With cpuMhz 133 and 20,000 cycles owed, us is 150, which reaches the quantum: 150 µs is paid
  // and 50 cycles carry over.
  const std::uint64_t us = self->cyclesOwed / perUs;
  if (us < kPayQuantumUs) return;
  self->cyclesOwed -= us * perUs;
  self->pricedUs += us;
  TraceLine(state, "Work").Num("us", static_cast<long long>(us));
  PayCpu(state, lock, us);
}

}  // namespace

void PayCall(DeviceState& state, std::unique_lock<std::mutex>& lock) {
  PayCycles(state, lock, kCallCycles);
}

void PayCycles(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t cycles) {
  if (CurrentThread() == nullptr) return;
  CountSystemCycles(cycles);
  PayWork(state, lock);
}

}  // namespace platform::detail
