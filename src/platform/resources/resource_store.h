// Resources compiled into the program, as the resource calls find them.
#pragma once

#include <string>

#include "platform/device_state.h"

namespace platform::detail {

// The table installed with SetResourceTable (empty when none was).
ResourceTable InstalledResources();

// What HINSTANCE/HMODULE hold for the program.
HINSTANCE ToHandleInstance(DeviceState& state);

// The resource of that type ("LZBITMAP", "#3") and id, or null.
const EmbeddedResource* FindEmbedded(const DeviceState& state, const std::string& type, int id);

// A resource name or type as FindResourceW takes it: an integer as "#N".
std::string ResourceName(LPCWSTR name);

}  // namespace platform::detail
