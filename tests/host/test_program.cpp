#include "test_program.h"

namespace test {
namespace {

LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TestProgramLog& log = ProgramLog();
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(kTestProgramExitCode);
      return 0;
    case WM_KEYDOWN:
      log.keysDown.push_back(static_cast<int>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      log.taps.emplace_back(static_cast<int>(lParam & 0xFFFF), static_cast<int>(lParam >> 16));
      return 0;
    case WM_ACTIVATE:
      log.activations.push_back(static_cast<int>(wParam));
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void Fill(HDC dc, int left, int top, int right, int bottom, int stockBrush) {
  RECT rect;
  SetRect(&rect, left, top, right, bottom);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(stockBrush)));
}

}  // namespace

TestProgramLog& ProgramLog() {
  static TestProgramLog log;
  return log;
}

int TestProgramMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  TestProgramLog& log = ProgramLog();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = TestWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = u"HostTest";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, u"HostTest", u"Host Test", WS_VISIBLE, 0, 0, 640, 240, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) return 1;

  HDC screen = GetDC(nullptr);
  Fill(screen, 0, 0, 640, 240, WHITE_BRUSH);
  Fill(screen, 10, 20, 200, 100, BLACK_BRUSH);
  SetPixel(screen, 5, 5, RGB(255, 0, 0));
  SetPixel(screen, 639, 239, RGB(0, 0, 255));
  Sleep(500);
  log.firstPicture = log.device->ScreenRgb();
  Fill(screen, 300, 0, 640, 240, BLACK_BRUSH);
  SetPixel(screen, 320, 120, RGB(0, 255, 0));
  ReleaseDC(nullptr, screen);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0)) DispatchMessageW(&message);
  log.secondPicture = log.device->ScreenRgb();
  return static_cast<int>(message.wParam);
}

}  // namespace test
