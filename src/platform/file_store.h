// The device's files: device paths ("\windows\X") inside the storage folder.
#pragma once

#include <optional>
#include <string>

#include "platform/device_state.h"

namespace platform::detail {

// The host path of a device path, or nothing when the path would leave the
// storage folder (or there is none).
std::optional<std::string> HostPath(const std::string& storage, const std::u16string& devicePath);

void CloseAllFiles(DeviceState& state);

}  // namespace platform::detail
