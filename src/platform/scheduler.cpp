#include "platform/scheduler.h"

#include "platform/display.h"
#include "platform/pace.h"
#include "platform/thread_turns.h"

namespace platform::detail {
namespace {

thread_local DeviceThread* tCurrent = nullptr;

bool Abandoned(const DeviceState& state, const DeviceThread* self) {
  return state.ending && self != nullptr && self != state.ender;
}

bool IsReady(const DeviceState& state, const DeviceThread& t) {
  if (t.finished || t.suspended || !t.waiting) return false;
  if (t.wakeAt <= state.virtualNowUs) return true;
  return t.ready != nullptr && t.ready(t.readyArg);
}

DeviceThread* PickReady(DeviceState& state) {
  DeviceThread* best = nullptr;
  for (auto& t : state.threads) {
    if (!IsReady(state, *t)) continue;
    if (best == nullptr || t->priority < best->priority) best = t.get();
  }
  return best;  // threads are kept in creation order, so ties go to the earliest
}

// No thread is ready: move device time to the next wake-up or refresh.
void AdvanceVirtualTime(DeviceState& state, std::unique_lock<std::mutex>& lock) {
  std::uint64_t nextRefresh = RefreshTimeUs(state.refreshesDone + 1);
  std::uint64_t earliest = kNever;
  for (auto& t : state.threads) {
    if (t->finished || t->suspended || !t->waiting) continue;
    if (t->wakeAt < earliest) earliest = t->wakeAt;
  }
  BeforeTimeMoves(state, lock, earliest < nextRefresh ? earliest : nextRefresh);
  if (earliest < nextRefresh) {
    state.virtualNowUs = earliest;
    return;
  }
  state.virtualNowUs = nextRefresh;
  RunRefresh(state);
}

// Virtual clock: hands the device to the next ready thread and returns when
// `self` may run again (at once if it is the one chosen).
void Schedule(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self) {
  for (;;) {
    if (Abandoned(state, self) && !self->finished) throw ThreadAbandoned{};
    DeviceThread* pick = PickReady(state);
    if (pick == nullptr) {
      if (state.ending && self->finished) return;
      AdvanceVirtualTime(state, lock);
      continue;
    }
    state.running = pick;
    if (pick == self) return;
    HandOver(state, lock, self, pick);
    if (self->finished) return;
    if (state.running != self) throw ThreadAbandoned{};
    return;
  }
}

}  // namespace

void RunDeviceThread(DeviceState& state, DeviceThread* self) {
  tCurrent = self;
  StartWorkCount(*self);
  try {
    {
      std::unique_lock lock(state.mutex);
      WaitForFirstTurn(state, lock, self);
      self->waiting = false;
    }
    self->start(self->parameter);
  } catch (const ThreadAbandoned&) {
  }
  std::unique_lock lock(state.mutex);
  self->finished = true;
  self->waiting = false;
  if (state.config.clock == Clock::Virtual && state.running == self && !state.ending) {
    Schedule(state, lock, self);
  }
  state.changed.notify_all();
}

void SetCurrentThread(DeviceThread* thread) {
  tCurrent = thread;
}

bool IsAbandoned(const DeviceState& state, const DeviceThread* thread) {
  return Abandoned(state, thread);
}

std::uint64_t RefreshTimeUs(std::uint64_t refresh) {
  return refresh * 1000 / 60 * 1000;
}

std::uint64_t RefreshIndexAt(std::uint64_t nowUs) {
  std::uint64_t ms = nowUs / 1000;
  return ((ms + 1) * 60 - 1) / 1000;
}

DWORD TickAt(std::uint64_t nowUs) {
  return static_cast<DWORD>(RefreshTimeUs(RefreshIndexAt(nowUs)) / 1000);
}

std::uint64_t NowUs(const DeviceState& state) {
  if (state.config.clock == Clock::Virtual) return state.virtualNowUs;
  auto elapsed = std::chrono::steady_clock::now() - state.realStart;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

DeviceThread* CurrentThread() {
  return tCurrent;
}

const char* CurrentThreadName() {
  return tCurrent ? tCurrent->name.c_str() : "host";
}

void RegisterMainThread(DeviceState& state) {
  auto thread = std::make_unique<DeviceThread>();
  thread->name = "main";
  thread->order = 0;
  thread->priority = THREAD_PRIORITY_NORMAL;
  DeviceThread* raw = thread.get();
  raw->id = state.nextId++;
  state.threads.push_back(std::move(thread));
  state.mainThread = raw;
  state.running = raw;
  tCurrent = raw;
  StartWorkCount(*raw);
}

DeviceThread* StartThread(DeviceState& state, std::string name, int priority,
                          LPTHREAD_START_ROUTINE start, void* parameter, bool suspended) {
  auto thread = std::make_unique<DeviceThread>();
  DeviceThread* raw = thread.get();
  raw->id = state.nextId++;
  raw->name = std::move(name);
  raw->order = static_cast<int>(state.threads.size());
  raw->priority = priority;
  raw->suspended = suspended;
  raw->start = start;
  raw->parameter = parameter;
  raw->waiting = true;  // ready at once, from the virtual clock's view
  raw->wakeAt = 0;
  state.threads.push_back(std::move(thread));
  LaunchThread(state, raw);
  return raw;
}

void ResumeDeviceThread(DeviceState& state, DeviceThread* thread) {
  thread->suspended = false;
  state.changed.notify_all();
}

bool WaitUntil(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t wakeAtUs,
               bool (*ready)(void*), void* arg) {
  DeviceThread* self = tCurrent;
  if (state.config.clock == Clock::Real) {
    for (;;) {
      if (Abandoned(state, self)) throw ThreadAbandoned{};
      if (ready != nullptr && ready(arg)) return true;
      if (NowUs(state) >= wakeAtUs) return false;
      if (wakeAtUs == kNever) {
        state.changed.wait(lock);
      } else {
        state.changed.wait_until(lock, state.realStart + std::chrono::microseconds(wakeAtUs));
      }
    }
  }
  if (self == nullptr) Fail("wait", "a host thread cannot wait on the virtual clock");
  self->waiting = true;
  self->wakeAt = wakeAtUs;
  self->ready = ready;
  self->readyArg = arg;
  Schedule(state, lock, self);
  self->waiting = false;
  self->ready = nullptr;
  return ready != nullptr && ready(arg);
}

void Notify(DeviceState& state) {
  if (state.config.clock == Clock::Real) state.changed.notify_all();
}

void AbandonThreads(DeviceState& state) {
  state.ending = true;
  state.ender = tCurrent;
  for (auto& t : state.threads) t->turn.notify_all();
  state.changed.notify_all();
}

}  // namespace platform::detail
