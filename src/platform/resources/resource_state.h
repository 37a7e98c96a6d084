// The resources' objects and state: the program's resource table, the
// module that HINSTANCE points at, and icons decoded from the resources.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device_object.h"
#include "platform/resource_table.h"

namespace platform::detail {

struct Icon : DeviceObject {
  Icon() : DeviceObject(ObjectKind::Icon) {}
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first
};

struct ResourceState {
  ResourceTable table{nullptr, 0};
  DeviceObject* module = nullptr;  // what HINSTANCE points at
};

}  // namespace platform::detail
