/*
 * Defines the shared words declared in the header, each starting at zero or null, and
 * RequestState, which hands a state change to the render thread through three release stores.
 */
#include "words/app_words.h"

#include "platform/forbidden.h"

HINSTANCE Instance = nullptr;
HWND MainWindow = nullptr;
HANDLE RenderThreadHandle = nullptr;

std::atomic<std::int32_t> FramesEnabled{0};
std::atomic<std::int32_t> ChangePending{0};
std::atomic<std::int32_t> RequestedState{0};
std::atomic<std::int32_t> AppState{0};
std::atomic<std::int32_t> AppActive{0};
std::atomic<std::int32_t> FrameInterval{0};
std::atomic<std::int32_t> RenderStop{0};

std::atomic<std::int32_t> TransitionBusy{0};
std::atomic<std::int32_t> SceneBudget{0};

void RequestState(std::int32_t state) {
  FramesEnabled.store(0, std::memory_order_release);
  RequestedState.store(state, std::memory_order_release);
  // The release on the flag is what carries the two earlier stores to a thread that acquires
  // ChangePending and reads 1.
  ChangePending.store(1, std::memory_order_release);
}

FrameFunction StateTable[AppStateCount] = {};
