// Device threads as fibers on one host thread (Emscripten's fibers over
// Asyncify): the scheduler's choice of the next thread becomes a switch of
// fiber, and moving device time past what the page allowed switches back to
// the page. Only the virtual clock exists here. The one host thread has one
// count of the program's work, so each fiber leaves out what the others ran
// while it was away.
#include <emscripten/emscripten.h>
#include <emscripten/fiber.h>

#include <memory>
#include <vector>

#include "platform/browser/device_slices.h"
#include "platform/kernel/scheduler.h"
#include "platform/kernel/thread_turns.h"
#include "platform/kernel/work_meter.h"

namespace platform {
namespace {

// C stacks as the program's threads need them; the unwind stack holds the
// locals of a suspended call chain.
constexpr std::size_t kMainStackBytes = 2u << 20;
constexpr std::size_t kThreadStackBytes = 1u << 20;
constexpr std::size_t kUnwindBytes = 256u << 10;

struct Fiber {
  emscripten_fiber_t context{};
  std::unique_ptr<char[]> stack;
  std::unique_ptr<char[]> unwind;
  detail::DeviceState* state = nullptr;
  detail::DeviceThread* thread = nullptr;  // the main fiber's: known once the Device exists
  bool ended = false;
  detail::WorkDone workAtLeave;  // the work count when it last gave way
};

struct Page {
  bool made = false;
  emscripten_fiber_t context{};
  std::unique_ptr<char[]> unwind;
};

Page gPage;
std::unique_ptr<Fiber> gMain;                 // runs the body: the device's "main"
std::vector<std::unique_ptr<Fiber>> gOthers;  // every other device thread
Fiber* gResume = nullptr;                     // the fiber the next slice resumes
Fiber* gJoiner = nullptr;                     // where an abandoned fiber returns to
void (*gBody)(void*) = nullptr;
void* gBodyArg = nullptr;
std::uint64_t gLimitUs = 0;
double gBudgetEndsMs = 0;
SliceEnd gEnd = SliceEnd::Finished;

std::unique_ptr<Fiber> MakeFiber(void (*entry)(void*), std::size_t stackBytes) {
  auto fiber = std::make_unique<Fiber>();
  fiber->stack = std::make_unique<char[]>(stackBytes);
  fiber->unwind = std::make_unique<char[]>(kUnwindBytes);
  emscripten_fiber_init(&fiber->context, entry, fiber.get(), fiber->stack.get(), stackBytes,
                        fiber->unwind.get(), kUnwindBytes);
  return fiber;
}

// The body's fiber is the device's "main" thread once the Device exists.
void AdoptMain(detail::DeviceState& state) {
  gMain->state = &state;
  gMain->thread = state.kernel.mainThread;
}

Fiber* FiberOf(const detail::DeviceThread* thread) {
  for (auto& f : gOthers) {
    if (f->thread == thread) return f.get();
  }
  return gMain.get();
}

void Leave(Fiber* from) {
  from->workAtLeave = detail::WorkDoneOnThisThread();
}

// Back in `from`: the work done meanwhile was other threads'.
void Return(Fiber* from) {
  if (from->thread != nullptr) {
    from->thread->workMark += detail::WorkDoneOnThisThread() - from->workAtLeave;
  }
  detail::SetCurrentThread(from->thread);
}

void Switch(Fiber* from, Fiber* to) {
  Leave(from);
  emscripten_fiber_swap(&from->context, &to->context);
  Return(from);
}

void ToPage(Fiber* from, SliceEnd end) {
  gEnd = end;
  gResume = from;
  Leave(from);
  emscripten_fiber_swap(&from->context, &gPage.context);
  Return(from);
}

void ThreadEntry(void* arg) {
  auto* self = static_cast<Fiber*>(arg);
  detail::RunDeviceThread(*self->state, self->thread);
  self->ended = true;
  // Only an abandoned thread gets here; a thread that ends in its turn gave
  // the turn away inside RunDeviceThread and is never resumed.
  for (;;) {
    if (gJoiner != nullptr) {
      emscripten_fiber_swap(&self->context, &gJoiner->context);
    } else {
      ToPage(self, SliceEnd::Finished);
    }
  }
}

void MainEntry(void* arg) {
  auto* self = static_cast<Fiber*>(arg);
  gBody(gBodyArg);
  self->ended = true;
  for (;;) ToPage(self, SliceEnd::Finished);
}

}  // namespace

void StartDeviceFiber(void (*body)(void*), void* arg) {
  if (gMain != nullptr && !gMain->ended) detail::Fail("StartDeviceFiber", "a device still runs");
  gBody = body;
  gBodyArg = arg;
  gOthers.clear();
  gMain = MakeFiber(MainEntry, kMainStackBytes);
  gResume = gMain.get();
}

SliceEnd RunDeviceSlice(std::uint64_t untilUs, double budgetMs) {
  if (gMain == nullptr || gMain->ended) return SliceEnd::Finished;
  if (!gPage.made) {
    gPage.unwind = std::make_unique<char[]>(kUnwindBytes);
    emscripten_fiber_init_from_current_context(&gPage.context, gPage.unwind.get(), kUnwindBytes);
    gPage.made = true;
  }
  gLimitUs = untilUs;
  gBudgetEndsMs = emscripten_get_now() + budgetMs;
  emscripten_fiber_swap(&gPage.context, &gResume->context);
  detail::SetCurrentThread(nullptr);
  return gEnd;
}

namespace detail {

void LaunchThread(DeviceState& state, DeviceThread* thread) {
  if (state.config.clock != Clock::Virtual) {
    Fail("CreateThread", "device threads on fibers run on the virtual clock only");
  }
  AdoptMain(state);
  std::unique_ptr<Fiber> fiber = MakeFiber(ThreadEntry, kThreadStackBytes);
  fiber->state = &state;
  fiber->thread = thread;
  gOthers.push_back(std::move(fiber));
}

void WaitForFirstTurn(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self) {
  (void)lock;
  // A fiber first runs when the scheduler switches to it, or when the
  // device, ending, lets it see that it is abandoned.
  if (IsAbandoned(state, self)) throw ThreadAbandoned{};
  if (state.kernel.running != self) Fail("CreateThread", "a fiber started out of its turn");
}

void HandOver(DeviceState& state, std::unique_lock<std::mutex>& lock, DeviceThread* self,
              DeviceThread* next) {
  (void)lock;
  AdoptMain(state);
  Switch(FiberOf(self), FiberOf(next));
}

void BeforeTimeMoves(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t nextUs) {
  AdoptMain(state);
  Fiber* self = FiberOf(CurrentThread());
  for (;;) {
    SliceEnd end;
    if (nextUs > gLimitUs) {
      end = SliceEnd::TimeReached;
    } else if (emscripten_get_now() >= gBudgetEndsMs) {
      end = SliceEnd::BudgetSpent;
    } else {
      return;
    }
    lock.unlock();
    ToPage(self, end);
    lock.lock();
  }
}

void JoinThreads(DeviceState& state) {
  AdoptMain(state);
  Fiber* self = FiberOf(CurrentThread());
  gJoiner = self;
  for (auto& fiber : gOthers) {
    if (!fiber->ended) Switch(self, fiber.get());
  }
  gJoiner = nullptr;
  gOthers.clear();
}

}  // namespace detail
}  // namespace platform
