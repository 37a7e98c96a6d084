// Scripted input: keys, taps, activation changes and the close button at
// given device times, read before the program starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace host {

struct TimedEvent {
  std::uint32_t deviceMs = 0;
  platform::HostEvent event;
};

// How long a scripted key stays down.
inline constexpr std::uint32_t kKeyHoldMs = 50;

// The device's screen, which every tap must fall on.
struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Parses a whole script. On success fills events in time order (lines with
// the same time keep their order) and returns true; on the first bad line
// sets error to "line N: ..." and returns false.
bool ParseInputScript(std::string_view text, ScreenSize screen, std::vector<TimedEvent>* events,
                      std::string* error);

}  // namespace host
