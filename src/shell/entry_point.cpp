// The program's entry point: one copy, one full-screen window, the demo
// prepared, the render thread started, messages pumped, then an ordered
// shutdown.
#include "demo/fixed_math.h"
#include "graphics/graphics_state.h"
#include "graphics/screen_output.h"
#include "platform/cpu_meter.h"
#include "shell/history_file.h"
#include "shell/prepare_demo.h"
#include "shell/render_thread.h"
#include "shell/window_procedure.h"
#include "sound/wave_output.h"
#include "words/app_words.h"
#include "words/resource_ids.h"
#include "words/work_prices.h"

#include "platform/forbidden.h"

namespace {

constexpr LPCWSTR ClassName = u"DoZeze";
constexpr LPCWSTR WindowTitle = u"Do Zeze 1.3";
// WS_VISIBLE with the low style bit the original window carried.
constexpr DWORD WindowStyle = 0x10000008;

bool CreateMainWindow(HINSTANCE instance) {
  WNDCLASSW windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IconId));
  windowClass.lpszClassName = ClassName;

  ReadScreenSize();
  if (RegisterClassW(&windowClass) == 0) return false;

  Instance = instance;
  // Kept quirk: the window is four rows taller than the screen.
  MainWindow = CreateWindowExW(0, ClassName, WindowTitle, WindowStyle, 0, 0, Graphics.screen.width,
                               Graphics.screen.height + 4, nullptr, nullptr, instance, nullptr);
  if (MainWindow == nullptr || IsWindow(MainWindow) != 1) return false;

  HANDLE smallIcon =
      LoadImageW(instance, MAKEINTRESOURCEW(IconId), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
  SendMessageW(MainWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  return true;
}

void Shutdown() {
  StopRenderThread();
  SoundClose();
  WriteHistory(HistoryPath, HistoryBlock1, HistoryBlock2);
  ReleaseDemo();
  ShutdownGraphics();
  ShowTaskBar(true);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  HWND running = FindWindowW(ClassName, nullptr);
  if (running != nullptr) {
    ShowWindow(running, SW_SHOW);
    return 0;
  }
  if (!CreateMainWindow(instance)) return 0;

  BuildTrigTables();
  CountCycles(StartUpCycles);
  ReadHistory(HistoryPath, HistoryBlock1, HistoryBlock2);
  PrepareDemo();

  ChangePending.store(0, std::memory_order_relaxed);
  AppState.store(0, std::memory_order_relaxed);
  FramesEnabled.store(1, std::memory_order_relaxed);
  AppActive.store(1, std::memory_order_relaxed);
  InstallFrameFunctions();

  ShowWindow(MainWindow, SW_SHOW);
  UpdateWindow(MainWindow);  // the pending paint shows the first picture
  SetFocus(MainWindow);
  StartRenderThread();

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) == 1) DispatchMessageW(&message);

  Shutdown();
  return static_cast<int>(message.wParam);
}
