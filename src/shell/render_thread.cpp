#include "shell/render_thread.h"

#include "demo/sequencer.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "words/app_words.h"

#include "platform/forbidden.h"

namespace {

// Set by the render thread when it has left its loop for good.
std::atomic<std::int32_t> RenderDone{0};
bool RenderThreadCreated = false;

bool Stopping() {
  return RenderStop.load(std::memory_order_acquire) != 0;
}

// One frame: direct modes draw without a device context; GDI mode fetches
// and releases one for every frame.
void RunFrame() {
  FrameFunction frame = StateTable[AppState.load(std::memory_order_relaxed)];
  if (Graphics.screen.outputMode != OUTPUT_GDI) {
    frame(nullptr);
    return;
  }
  HDC dc = GetDC(MainWindow);
  frame(dc);
  ReleaseDC(MainWindow, dc);
}

void TakeStateChange() {
  std::int32_t requested = RequestedState.load(std::memory_order_acquire);
  ChangePending.store(0, std::memory_order_release);
  std::int32_t old = AppState.load(std::memory_order_relaxed);
  AppState.store(requested, std::memory_order_release);
  AdvanceScene(old, requested);
  InvalidateRect(MainWindow, nullptr, FALSE);
  Sleep(100);
  // Never turn frames back on once shutdown has begun.
  if (!Stopping()) FramesEnabled.store(1, std::memory_order_release);
}

}  // namespace

void IntroFrame(HDC) {
  // Kept quirk: an intro budget of 200 lasts 201 frames.
  std::int32_t left = SceneBudget.load(std::memory_order_relaxed) - 1;
  SceneBudget.store(left, std::memory_order_relaxed);
  if (left < 0) RequestState(1);
}

void IdleFrame(HDC) {}

void InstallFrameFunctions() {
  StateTable[0] = IntroFrame;
  StateTable[1] = DemoFrame;
  for (int state = 2; state < AppStateCount; ++state) StateTable[state] = IdleFrame;
}

DWORD RenderThread(void*) {
  DWORD deadline = 0;
  while (!Stopping()) {
    if (AppActive.load(std::memory_order_acquire) == 0) {
      Sleep(1000);
      continue;
    }
    if (FramesEnabled.load(std::memory_order_acquire) != 0 && deadline < GetTickCount()) {
      deadline = GetTickCount() + static_cast<DWORD>(FrameInterval.load(std::memory_order_relaxed));
      RunFrame();
    }
    if (Stopping()) break;
    if (ChangePending.load(std::memory_order_acquire) != 0) TakeStateChange();
  }
  RenderDone.store(1, std::memory_order_release);
  return 0;
}

void StartRenderThread() {
  RenderThreadHandle = CreateThread(nullptr, 0, RenderThread, nullptr, CREATE_SUSPENDED, nullptr);
  if (RenderThreadHandle == nullptr) return;
  RenderThreadCreated = true;
  SetThreadPriority(RenderThreadHandle, THREAD_PRIORITY_IDLE);
  ResumeThread(RenderThreadHandle);
}

// Mended: shutdown waits for the loop to leave before anything is freed.
void StopRenderThread() {
  RenderStop.store(1, std::memory_order_release);
  if (!RenderThreadCreated) return;
  while (RenderDone.load(std::memory_order_acquire) == 0) Sleep(10);
}
