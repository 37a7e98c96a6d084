// An open wave output: its format, its callback and the buffers queued on it.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/device_object.h"
#include "platform/kernel/kernel_state.h"
#include "platform/wince.h"

namespace platform::detail {

struct WaveDevice : DeviceObject {
  WaveDevice() : DeviceObject(ObjectKind::Wave) {}
  WAVEFORMATEX format{};
  WAVEOUTPROC callback = nullptr;
  DWORD_PTR instance = 0;
  std::deque<WAVEHDR*> queue;
  bool closing = false;
  std::uint64_t playedUntilUs = 0;  // device time at which the last buffer ends
  DeviceThread* driver = nullptr;
};

}  // namespace platform::detail
