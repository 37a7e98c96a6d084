#include "platform/kernel/scheduler.h"

#include "platform/display/display.h"
#include "platform/kernel/pace.h"
#include "platform/kernel/thread_turns.h"

namespace platform::detail {
namespace {

thread_local DeviceThread* tCurrent = nullptr;

bool Abandoned(const DeviceState& state, const DeviceThread* self) {
  return state.kernel.ending && self != nullptr && self != state.kernel.ender;
}

bool IsReady(const DeviceState& state, const DeviceThread& t) {
  if (t.finished || t.suspended || !t.waiting || t.paying) return false;
  if (t.wakeAt <= state.kernel.virtualNowUs) return true;
  return t.ready != nullptr && t.ready(t.readyArg);
}

bool IsPaying(const DeviceThread& t) {
  return t.paying && !t.finished;
}

// Of the threads for which eligible(thread) holds, the one of highest
// priority (lowest number), then of lowest creation order; null for none.
template <typename Eligible>
DeviceThread* Highest(DeviceState& state, Eligible eligible) {
  DeviceThread* best = nullptr;
  for (auto& t : state.kernel.threads) {
    if (!eligible(*t)) continue;
    if (best == nullptr || t->priority < best->priority) best = t.get();
  }
  return best;  // threads are kept in creation order, so ties go to the earliest
}

// The thread that has the one CPU: of those ready to run or paying for work.
DeviceThread* PickHolder(DeviceState& state) {
  return Highest(state, [&](const DeviceThread& t) { return IsReady(state, t) || IsPaying(t); });
}

// A refresh is due, and no thread is part-way through paying for work that
// may have drawn what the refresh would show.
bool RefreshDue(const DeviceState& state) {
  return state.kernel.virtualNowUs >= RefreshTimeUs(state.display.refreshesDone + 1) &&
         !AnyPaying(state);
}

// No thread can run: move device time on. While `holder` pays for work it
// has the CPU until its work is paid or a waiting thread wakes; otherwise
// time jumps to the next wake-up or refresh.
void AdvanceVirtualTime(DeviceState& state, std::unique_lock<std::mutex>& lock,
                        DeviceThread* holder) {
  const std::uint64_t now = state.kernel.virtualNowUs;
  std::uint64_t next = kNever;
  for (auto& t : state.kernel.threads) {
    if (t->finished || t->suspended || !t->waiting || t->paying) continue;
    // Threads already awake wait for the holder, which outranks them.
    if (t->wakeAt > now && t->wakeAt < next) next = t->wakeAt;
  }
  if (holder != nullptr) {
    next = std::min(next, now + holder->workLeftUs);
  } else {
    next = std::min(next, RefreshTimeUs(state.display.refreshesDone + 1));
  }
  BeforeTimeMoves(state, lock, next);
  state.kernel.virtualNowUs = next;
  if (holder != nullptr) {
    holder->workLeftUs -= next - now;
    if (holder->workLeftUs == 0) {
      holder->paying = false;
      holder->wakeAt = next;  // paid: ready to run on at once
    }
  }
}

// Virtual clock: hands the device to the next thread that may run and
// returns when `self` may run again (at once if it is the one chosen).
void Schedule(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self) {
  for (;;) {
    if (Abandoned(state, self) && !self->finished) {
      self->paying = false;
      throw ThreadAbandoned{};
    }
    if (RefreshDue(state)) {
      RunRefresh(state);
      continue;
    }
    DeviceThread* pick = PickHolder(state);
    if (pick == nullptr || pick->paying) {
      if (pick == nullptr && state.kernel.ending && self->finished) return;
      AdvanceVirtualTime(state, lock, pick);
      continue;
    }
    state.kernel.running = pick;
    if (pick == self) return;
    HandOver(state, lock, self, pick);
    if (self->finished) return;
    if (state.kernel.running != self) throw ThreadAbandoned{};
    return;
  }
}

// Real clock: the threads paying for work share one CPU. The payer of
// highest priority has it and its work counts down in host time; the
// others wait. Time a sleep overran is credited to the thread's next
// payment, so that many short payments add up to the work done.
DeviceThread* PickPayer(DeviceState& state) {
  return Highest(state, IsPaying);
}

bool OtherPayer(const DeviceState& state, const DeviceThread* self) {
  for (auto& t : state.kernel.threads) {
    if (t.get() != self && IsPaying(*t)) return true;
  }
  return false;
}

void PayCpuInRealTime(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self,
                      std::uint64_t us) {
  if (self->paidAheadUs >= us) {
    self->paidAheadUs -= us;
    return;
  }
  us -= self->paidAheadUs;
  self->paidAheadUs = 0;
  // A refresh that waits only for the CPU to settle goes first, so that
  // back-to-back payments cannot hold the display off for good.
  state.changed.wait(lock, [&] {
    return !state.display.refreshDue || AnyPaying(state) || Abandoned(state, self);
  });
  self->paying = true;
  self->workLeftUs = us;
  // A payer of lower priority gives the CPU up. Waking nobody when nobody
  // else pays keeps the common case, one payer at a time, quiet.
  if (PickPayer(state) == self && OtherPayer(state, self)) state.changed.notify_all();
  for (;;) {
    if (Abandoned(state, self)) {
      self->paying = false;
      state.changed.notify_all();
      throw ThreadAbandoned{};
    }
    if (PickPayer(state) != self) {
      state.changed.wait(lock);
      continue;
    }
    const std::uint64_t start = NowUs(state);
    state.changed.wait_until(
        lock, state.kernel.realStart + std::chrono::microseconds(start + self->workLeftUs));
    const std::uint64_t spent = NowUs(state) - start;
    if (spent >= self->workLeftUs) {
      self->paidAheadUs = spent - self->workLeftUs;
      break;
    }
    self->workLeftUs -= spent;
  }
  self->workLeftUs = 0;
  self->paying = false;
  // Payers waiting for the CPU, and a refresh waiting for it to settle.
  if (state.display.refreshDue || OtherPayer(state, self)) state.changed.notify_all();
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
  if (state.config.clock == Clock::Virtual && state.kernel.running == self &&
      !state.kernel.ending) {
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
  return refresh * 1000 / kRefreshesPerSecond * 1000;
}

std::uint64_t RefreshIndexAt(std::uint64_t nowUs) {
  std::uint64_t ms = nowUs / 1000;
  return ((ms + 1) * kRefreshesPerSecond - 1) / 1000;
}

DWORD TickAt(std::uint64_t nowUs) {
  return static_cast<DWORD>(nowUs / kTickUs);
}

std::uint64_t NowUs(const DeviceState& state) {
  if (state.config.clock == Clock::Virtual) return state.kernel.virtualNowUs;
  auto elapsed = std::chrono::steady_clock::now() - state.kernel.realStart;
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
  state.kernel.threads.push_back(std::move(thread));
  state.kernel.mainThread = raw;
  state.kernel.running = raw;
  tCurrent = raw;
  StartWorkCount(*raw);
}

DeviceThread* StartThread(DeviceState& state, std::string name, int priority,
                          LPTHREAD_START_ROUTINE start, void* parameter, bool suspended) {
  auto thread = std::make_unique<DeviceThread>();
  DeviceThread* raw = thread.get();
  raw->id = state.nextId++;
  raw->name = std::move(name);
  raw->order = static_cast<int>(state.kernel.threads.size());
  raw->priority = priority;
  raw->suspended = suspended;
  raw->start = start;
  raw->parameter = parameter;
  raw->waiting = true;  // ready at once, from the virtual clock's view
  raw->wakeAt = 0;
  state.kernel.threads.push_back(std::move(thread));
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
        state.changed.wait_until(lock,
                                 state.kernel.realStart + std::chrono::microseconds(wakeAtUs));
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

void PayCpu(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t us) {
  DeviceThread* self = tCurrent;
  if (self == nullptr || us == 0) return;
  if (state.config.clock == Clock::Real) {
    PayCpuInRealTime(state, lock, self, us);
    return;
  }
  self->waiting = true;
  self->paying = true;
  self->workLeftUs = us;
  self->wakeAt = kNever;
  self->ready = nullptr;
  Schedule(state, lock, self);
  self->waiting = false;
}

bool AnyPaying(const DeviceState& state) {
  for (auto& t : state.kernel.threads) {
    if (IsPaying(*t)) return true;
  }
  return false;
}

void Notify(DeviceState& state) {
  if (state.config.clock == Clock::Real) state.changed.notify_all();
}

void AbandonThreads(DeviceState& state) {
  state.kernel.ending = true;
  state.kernel.ender = tCurrent;
  for (auto& t : state.kernel.threads) t->turn.notify_all();
  state.changed.notify_all();
}

}  // namespace platform::detail
