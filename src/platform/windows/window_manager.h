// Windows and message queues inside the device: what the window and message
// calls share with the display refresh (input) and the task bar.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/device_state.h"

namespace platform::detail {

// The shell's own windows: the task bar "HHTaskBar" (when configured).
void CreateSystemWindows(DeviceState& state);

// Host input becomes messages for the active window (lock held).
void DeliverInput(DeviceState& state, const std::vector<HostEvent>& events);

// Appends a message to the queue of the thread that owns the window.
void PostToWindow(DeviceState& state, Window* window, UINT message, WPARAM wParam, LPARAM lParam);

// A live window of this process with that class (and title, when given).
Window* FindLocalWindow(DeviceState& state, const std::u16string& className,
                        const std::u16string* title);

// Shows or hides the task bar: drawn into the bottom rows of the screen
// while shown; hiding it asks the program's windows to repaint.
void SetTaskBarVisible(DeviceState& state, bool visible);

// Adds part of the client area (client coordinates), or all of it when part
// is null, to what the window's next paint covers. An empty part adds nothing.
void InvalidateWindow(Window* window, const RECT* part);

// Ends a pending paint: what it covered, empty when none was pending.
RECT ValidateWindow(Window* window);

// Calls a window's procedure with the lock released, and traces it.
LRESULT CallWindowProc(DeviceState& state, std::unique_lock<std::mutex>& lock, Window* window,
                       UINT message, WPARAM wParam, LPARAM lParam);

// The window behind a handle, live or not.
Window* WindowOf(DeviceState& state, HWND window);

// Pixel rows the task bar takes at the bottom of the screen.
inline constexpr int kTaskBarHeight = 26;

}  // namespace platform::detail
