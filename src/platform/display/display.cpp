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

// A refresh held off by a payment stands for every one it overran.
void CountRefresh(DeviceState& state) {
  state.display.refreshesDone =
      std::max(state.display.refreshesDone + 1, RefreshIndexAt(NowUs(state)));
}

}  // namespace

void RunRefresh(DeviceState& state) {
  CountRefresh(state);
  TraceLine(state, "refresh", "display");
  auto ms = static_cast<std::uint32_t>(NowUs(state) / 1000);
  std::vector<HostEvent> events;
  events.swap(state.display.injected);
  if (Host* host = state.config.host) {
    const std::uint32_t* rgb = nullptr;
    if (host->WantsPixels(ms)) {
      ScreenToRgb(state.gdi.screen, state.display.frameRgb);
      rgb = state.display.frameRgb.data();
    }
    host->ShowFrame(ms, rgb, state.gdi.screen.width, state.gdi.screen.height);
    host->TakeInput(ms, events);
  }
  DeliverInput(state, events);
}

void DisplayLoop(DeviceState* statePointer) {
  DeviceState& state = *statePointer;
  std::vector<std::uint32_t> rgb;
  std::unique_lock lock(state.mutex);
  for (;;) {
    std::uint64_t next = RefreshTimeUs(RefreshIndexAt(NowUs(state)) + 1);
    state.changed.wait_until(lock, state.kernel.realStart + std::chrono::microseconds(next),
                             [&] { return state.display.stop || NowUs(state) >= next; });
    if (state.display.stop) return;
    state.display.refreshDue = true;
    state.changed.wait(lock, [&] { return state.display.stop || !AnyPaying(state); });
    if (state.display.stop) return;
    CountRefresh(state);
    auto ms = static_cast<std::uint32_t>(NowUs(state) / 1000);
    Host* host = state.config.host;
    const bool pixels = host != nullptr && host->WantsPixels(ms);
    if (pixels) {
      DZ_IGNORE_READS_BEGIN();
      ScreenToRgb(state.gdi.screen, rgb);
      DZ_IGNORE_READS_END();
    }
    state.display.refreshDue = false;
    state.changed.notify_all();  // payments held back for this refresh go on
    std::vector<HostEvent> events;
    events.swap(state.display.injected);
    lock.unlock();
    if (host != nullptr) {
      host->ShowFrame(ms, pixels ? rgb.data() : nullptr, state.gdi.screen.width,
                      state.gdi.screen.height);
      host->TakeInput(ms, events);
    }
    lock.lock();
    if (state.display.stop) return;
    DeliverInput(state, events);
    Notify(state);
  }
}

}  // namespace platform::detail
