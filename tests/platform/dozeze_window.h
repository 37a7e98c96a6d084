// The window a copy of the program shows, as a second copy on the same
// storage folder looks for it: class "DoZeze", visible.
#pragma once

#include "platform/wince.h"

namespace test {

inline LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// Registers the class and makes the window; nullptr when it cannot.
inline HWND MakeDoZezeWindow() {
  WNDCLASSW c{};
  c.lpfnWndProc = PlainWindowProc;
  c.lpszClassName = u"DoZeze";
  RegisterClassW(&c);
  return CreateWindowExW(0, u"DoZeze", u"Do Zeze 1.3", WS_VISIBLE, 0, 0, 640, 244, nullptr, nullptr,
                         nullptr, nullptr);
}

}  // namespace test
