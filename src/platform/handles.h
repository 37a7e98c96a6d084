// Conversions between device objects and the opaque handle types of wince.h.
#pragma once

#include "platform/device_state.h"

namespace platform::detail {

template <typename Handle>
Handle ToHandle(DeviceObject* object) {
  return reinterpret_cast<Handle>(object);
}

}  // namespace platform::detail
