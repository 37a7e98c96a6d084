// Device threads as host threads: under the virtual clock each one waits on
// its own condition variable for the scheduler to hand it the turn.
#include <functional>
#include <thread>

#include "platform/kernel/thread_turns.h"

namespace platform::detail {

void LaunchThread(DeviceState& state, DeviceThread* thread) {
  thread->host = std::thread(RunDeviceThread, std::ref(state), thread);
}

void WaitForFirstTurn(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self) {
  if (state.config.clock == Clock::Virtual) {
    self->turn.wait(lock, [&] { return state.kernel.running == self || IsAbandoned(state, self); });
    if (state.kernel.running != self) throw ThreadAbandoned{};
    return;
  }
  state.changed.wait(lock, [&] { return !self->suspended || IsAbandoned(state, self); });
  if (IsAbandoned(state, self)) throw ThreadAbandoned{};
}

void HandOver(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self,
              DeviceThread* next) {
  next->turn.notify_one();
  if (self->finished) return;
  self->turn.wait(lock, [&] { return state.kernel.running == self || IsAbandoned(state, self); });
}

void BeforeTimeMoves(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t nextUs) {
  (void)state, (void)lock, (void)nextUs;
}

void JoinThreads(DeviceState& state) {
  for (auto& t : state.kernel.threads) {
    if (t->host.joinable()) t->host.join();
  }
}

}  // namespace platform::detail
