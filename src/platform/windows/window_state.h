// The window manager's objects and state: window classes, windows, which
// one is active and has the focus, and the link to other processes sharing
// the storage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device_object.h"
#include "platform/kernel/kernel_state.h"
#include "platform/wince.h"

namespace platform::detail {

struct WindowClass {
  std::u16string name;
  WNDPROC proc = nullptr;
  HICON icon = nullptr;
};

struct Window : DeviceObject {
  Window() : DeviceObject(ObjectKind::Window) {}
  std::u16string className;
  std::u16string title;
  WNDPROC proc = nullptr;  // null: a system window the device draws itself
  DWORD style = 0;
  RECT rect{};
  bool visible = false;
  bool needsPaint = false;
  RECT update{};  // while needsPaint: what the next paint covers, client coordinates
  bool destroyed = false;
  bool remote = false;  // a window of another process sharing the storage
  DeviceThread* owner = nullptr;
  HICON smallIcon = nullptr;
};

class InstanceLink;

struct WindowState {
  std::vector<WindowClass> classes;
  std::vector<Window*> live;  // live windows in creation order
  Window* taskBar = nullptr;
  Window* active = nullptr;
  Window* focus = nullptr;
  std::unique_ptr<InstanceLink> link;
  // Another process's handheld took a request to show its window.
  bool raisedElsewhere = false;
};

}  // namespace platform::detail
