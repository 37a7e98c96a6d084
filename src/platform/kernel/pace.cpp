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

// Adds work in hundredths of a cycle to what the thread owes and pays for
// it once it comes to a quantum.
void Owe(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread& self,
         std::uint64_t hundredths) {
  const std::uint64_t perUs = std::uint64_t{state.config.cpuMhz} * 100;
  if (perUs == 0) return;
  self.cyclesOwed += hundredths;
  const std::uint64_t us = self.cyclesOwed / perUs;
  if (us < kPayQuantumUs) return;
  self.cyclesOwed -= us * perUs;
  TraceLine(state, "Work").Num("us", static_cast<long long>(us));
  PayCpu(state, lock, us);
}

}  // namespace

void PayWork(DeviceState& state, std::unique_lock<std::mutex>& lock) {
  DeviceThread* self = CurrentThread();
  if (self == nullptr) return;
  const WorkDone now = WorkDoneOnThisThread();
  const WorkDone& then = self->workMark;
  // Owed in hundredths of a cycle, so that a block may cost a fraction.
  const std::uint64_t owed = (now.blocks - then.blocks) * kCyclesPer100Blocks +
                             (now.ramBytes - then.ramBytes) * kRamCyclesPerByte * 100 +
                             (now.videoBytes - then.videoBytes) * kVideoCyclesPerByte * 100;
  self->workMark = now;
  Owe(state, lock, *self, owed);
}

void PayCycles(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t cycles) {
  DeviceThread* self = CurrentThread();
  if (self == nullptr) return;
  Owe(state, lock, *self, cycles * 100);
}

}  // namespace platform::detail
