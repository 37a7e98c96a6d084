// The window procedure: input routing by state, activation, painting and
// destruction.
#pragma once

#include "platform/wince.h"

// The program's own message, posted to itself after every activation change;
// wParam carries the activation word.
inline constexpr UINT WM_APPREFRESH = 2023;

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows or hides the shell's task bar, if there is one.
void ShowTaskBar(bool show);
