// The display's state: refreshes done, the host's input waiting for the
// next one, and under the real clock the refresh thread.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/host.h"

namespace platform::detail {

struct DisplayState {
  std::uint64_t refreshesDone = 0;  // refreshes that have taken place
  // Input waiting for the next refresh (Device::Inject).
  std::vector<HostEvent> injected;
  std::vector<std::uint32_t> frameRgb;  // the screen as the host last got it
  std::thread thread;                   // real-time clock: the refresh thread
  bool stop = false;
  bool refreshDue = false;  // real-time clock: a refresh waits for the CPU to settle
};

}  // namespace platform::detail
