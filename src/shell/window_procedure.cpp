#include "shell/window_procedure.h"

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "graphics/screen_output.h"
#include "graphics/surface.h"
#include "shell/render_thread.h"
#include "sound/wave_output.h"
#include "words/app_words.h"

#include "platform/forbidden.h"

void ShowTaskBar(bool show) {
  HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
  if (taskBar != nullptr) ShowWindow(taskBar, show ? SW_SHOW : SW_HIDE);
}

namespace {

void OnDestroy() {
  FramesEnabled.store(0, std::memory_order_release);
  RenderStop.store(1, std::memory_order_release);
  Sleep(500);
  CloseHandle(RenderThreadHandle);  // the thread itself runs on until it sees the stop
  PostQuitMessage(0);
}

// The refresh goes to the window the activation came to: the first
// activation arrives while the window is still being created, before the
// entry point knows its handle.
void OnActivate(HWND window, WPARAM active) {
  SoundActivate(active);
  AppActive.store(static_cast<std::int32_t>(active), std::memory_order_release);
  ShowTaskBar(active == 0);
  Sleep(100);
  // Mended: to the window activated, since the first activation comes
  // before the global handle is set.
  PostMessageW(window, WM_APPREFRESH, static_cast<WPARAM>(AppActive.load()), 0);
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  Present(dc, 0, 0, Graphics.screen.width, Graphics.screen.height);
  EndPaint(window, &paint);
}

// In the direct modes the screen is ours only while active: restore the
// palette and picture on activation, leave a GDI copy behind on deactivation.
void OnAppRefresh(HWND window, WPARAM active) {
  if (Graphics.screen.outputMode == OUTPUT_GDI) return;
  HDC dc = GetDC(window);
  if (active != 0) {
    SelectPalette(dc, Graphics.demoPalette, FALSE);
    RealizePalette(dc);
    Present(dc, 0, 0, Graphics.screen.width, Graphics.screen.height);
  } else {
    BitBlt(dc, 0, 0, Graphics.screen.width, Graphics.screen.height, Graphics.backDC, 0, 0, SRCCOPY);
  }
  ReleaseDC(window, dc);
}

// Keys and taps: in the intro anything starts the demo; in the demo Esc
// quits and everything else skips a scene unless a wipe is running.
void OnInput(HWND window, bool isEscape) {
  // Kept quirk: in the intro Esc starts the demo instead of quitting.
  if (AppState.load(std::memory_order_acquire) == 0) {
    RequestState(1);
    return;
  }
  if (isEscape) {
    DestroyWindow(window);
    return;
  }
  if (TransitionBusy.load(std::memory_order_acquire) == 0) RequestState(1);
}

}  // namespace

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_ACTIVATE:
      OnActivate(window, wParam);
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_KEYDOWN:
      OnInput(window, wParam == VK_ESCAPE);
      return 0;
    case WM_LBUTTONDOWN:
      OnInput(window, false);
      return 0;
    case WM_KEYUP:
    case WM_MOUSEMOVE:
      return 0;
    case WM_APPREFRESH:
      OnAppRefresh(window, wParam);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
