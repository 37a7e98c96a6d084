// The core every platform call goes through: the device that exists now,
// the device lock, and the table of objects that handles point at.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/device_state.h"
#include "platform/kernel/pace.h"
#include "platform/kernel/scheduler.h"

namespace platform::detail {
namespace {

std::atomic<DeviceState*> gDevice{nullptr};

}  // namespace

DeviceState* StateOrNull() {
  return gDevice.load(std::memory_order_acquire);
}

DeviceState& State() {
  DeviceState* state = StateOrNull();
  if (state == nullptr) Fail("device", "a platform call was made while no Device exists");
  return *state;
}

bool InstallDevice(DeviceState& state) {
  DeviceState* expected = nullptr;
  // Succeeds only while no device is installed; otherwise it returns false and leaves the existing
  // device in place.
  return gDevice.compare_exchange_strong(expected, &state);
}

void RemoveDevice() {
  gDevice.store(nullptr, std::memory_order_release);
}

void Fail(const char* call, const char* why) {
  std::fprintf(stderr, "platform: %s: %s\n", call, why);
  std::fflush(stderr);
  std::abort();
}

std::unique_lock<std::mutex> Enter(DeviceState& state) {
  std::unique_lock lock(state.mutex);
  DeviceThread* self = CurrentThread();
  // Threads the device does not know (a null CurrentThread) and the ending thread itself keep
  // working while the device ends.
  if (state.kernel.ending && self != nullptr && self != state.kernel.ender) {
    throw ThreadAbandoned{};
  }
  // The abandonment check comes first, so an abandoned thread pays nothing for its call.
  PayCall(state, lock);
  return lock;
}

DeviceObject* Lookup(DeviceState& state, const void* handle, ObjectKind kind) {
  if (handle == nullptr) return nullptr;
  // Threads are not in the object table; a thread handle is found by scanning the kernel's list.
  if (kind == ObjectKind::Thread) {
    for (auto& t : state.kernel.threads) {
      if (t.get() == handle) return t.get();
    }
    return nullptr;
  }
  auto it = state.objects.find(static_cast<const DeviceObject*>(handle));
  // A live handle of another kind also yields null.
  if (it == state.objects.end() || it->second->kind != kind) return nullptr;
  return it->second.get();
}

void Destroy(DeviceState& state, DeviceObject* object) {
  // The table owns the object, so erasing it destroys it and the pointer is dangling afterwards.
  state.objects.erase(object);
}

}  // namespace platform::detail
