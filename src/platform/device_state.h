// The one record that holds the device's state, made of each subsystem's
// own record, and the core every platform call goes through: the device
// lock and the table of objects that handles point at. Internal to
// src/platform.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/device.h"
#include "platform/device_object.h"
#include "platform/display/display_state.h"
#include "platform/files/file_object.h"
#include "platform/gdi/gdi_state.h"
#include "platform/kernel/kernel_state.h"
#include "platform/resources/resource_state.h"
#include "platform/wave/wave_device.h"
#include "platform/wince.h"
#include "platform/windows/window_state.h"

namespace platform::detail {

class TraceWriter;

struct DeviceState {
  DeviceConfig config;
  mutable std::mutex mutex;
  std::condition_variable changed;  // real-time clock: any state change

  // Objects that handles may point at, for validation.
  std::unordered_map<const DeviceObject*, std::unique_ptr<DeviceObject>> objects;
  int nextId = 1;

  KernelState kernel;
  WindowState windows;
  GdiState gdi;
  ResourceState resources;
  DisplayState display;

  std::unique_ptr<TraceWriter> trace;
};

// The device that exists now; fails loudly when there is none.
DeviceState& State();
DeviceState* StateOrNull();

// Makes state the device that exists now; false when one already does.
bool InstallDevice(DeviceState& state);
void RemoveDevice();

// Stops the process with a message naming the call: for a parameter
// combination the device does not emulate.
[[noreturn]] void Fail(const char* call, const char* why);

// Takes the device lock for a platform call. On a device thread that has
// been abandoned, throws ThreadAbandoned instead.
std::unique_lock<std::mutex> Enter(DeviceState& state);

// Registers an object so that handles to it validate; returns it.
template <typename T>
T* Adopt(DeviceState& state, std::unique_ptr<T> object) {
  T* raw = object.get();
  raw->id = state.nextId++;
  state.objects.emplace(raw, std::move(object));
  return raw;
}
// The object behind a handle, if it is live and of that kind.
DeviceObject* Lookup(DeviceState& state, const void* handle, ObjectKind kind);
void Destroy(DeviceState& state, DeviceObject* object);

template <typename T>
T* As(DeviceState& state, const void* handle, ObjectKind kind) {
  return static_cast<T*>(Lookup(state, handle, kind));
}

}  // namespace platform::detail
