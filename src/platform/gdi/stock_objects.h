// GDI's stock objects, made with the device: the white and black brushes,
// the 1x1 bitmap a new memory DC holds, and the default palette (the
// system palette's entries).
#pragma once

#include "platform/device_state.h"

namespace platform::detail {

// After InitScreen, whose system palette the default palette copies.
void CreateStockObjects(DeviceState& state);

}  // namespace platform::detail
