#include "platform/display/display.h"

#include <algorithm>

#include "platform/gdi/screen.h"
#include "platform/kernel/scheduler.h"
#include "platform/trace.h"
#include "platform/windows/window_manager.h"

#if defined(__SANITIZE_THREAD__)
// The refresh reads video memory that the program writes without any lock,
// as an LCD controller would; such reads may tear and are not races of the
// program's own.
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#define DZ_IGNORE_READS_BEGIN() AnnotateIgnoreReadsBegin(__FILE__, __LINE__)
#define DZ_IGNORE_READS_END() AnnotateIgnoreReadsEnd(__FILE__, __LINE__)
#else
#define DZ_IGNORE_READS_BEGIN()
#define DZ_IGNORE_READS_END()
#endif

namespace platform::detail {
namespace {

// What a refresh hands the host: the screen as colours (when it wants
// them) and the input injected since the last refresh.
struct Refresh {
  std::uint32_t ms = 0;
  const std::uint32_t* rgb = nullptr;
  std::vector<HostEvent> events;
};

// The refresh's work on the device, under its lock. A refresh held off by a
// payment stands for every one it overran.
Refresh TakeRefresh(DeviceState& state) {
  state.display.refreshesDone =
      std::max(state.display.refreshesDone + 1, RefreshIndexAt(NowUs(state)));
  TraceLine(state, "refresh", "display");
  Refresh refresh;
  refresh.ms = static_cast<std::uint32_t>(NowUs(state) / 1000);
  Host* host = state.config.host;
  if (host != nullptr && host->WantsPixels(refresh.ms)) {
    DZ_IGNORE_READS_BEGIN();
    ScreenToRgb(state.gdi.screen, state.display.frameRgb);
    DZ_IGNORE_READS_END();
    refresh.rgb = state.display.frameRgb.data();
  }
  refresh.events.swap(state.display.injected);
  return refresh;
}

// The host's part: with the real clock it runs outside the device's lock.
void HandToHost(const DeviceState& state, Refresh& refresh) {
  if (Host* host = state.config.host) {
    host->ShowFrame(refresh.ms, refresh.rgb, state.gdi.screen.width, state.gdi.screen.height);
    host->TakeInput(refresh.ms, refresh.events);
  }
}

}  // namespace

void RunRefresh(DeviceState& state) {
  Refresh refresh = TakeRefresh(state);
  HandToHost(state, refresh);
  DeliverInput(state, refresh.events);
}

void DisplayLoop(DeviceState* statePointer) {
  DeviceState& state = *statePointer;
  std::unique_lock lock(state.mutex);
  for (;;) {
    std::uint64_t next = RefreshTimeUs(RefreshIndexAt(NowUs(state)) + 1);
    state.changed.wait_until(lock, state.kernel.realStart + std::chrono::microseconds(next),
                             [&] { return state.display.stop || NowUs(state) >= next; });
    if (state.display.stop) return;
    state.display.refreshDue = true;
    state.changed.wait(lock, [&] { return state.display.stop || !AnyPaying(state); });
    if (state.display.stop) return;
    Refresh refresh = TakeRefresh(state);
    state.display.refreshDue = false;
    state.changed.notify_all();  // payments held back for this refresh go on
    lock.unlock();
    HandToHost(state, refresh);
    lock.lock();
    if (state.display.stop) return;
    DeliverInput(state, refresh.events);
    Notify(state);
  }
}

}  // namespace platform::detail
