// The display refresh, 60 times a second of device time: the screen goes to
// the host as RGB and the host's input comes back as messages.
#pragma once

#include "platform/device_state.h"

namespace platform::detail {

// One refresh, on the virtual clock's scheduling path (lock held).
void RunRefresh(DeviceState& state);

// The real-time clock's refresh thread; ends when displayStop is set.
void DisplayLoop(DeviceState* state);

}  // namespace platform::detail
