// The device's files: device paths ("\windows\X") inside the storage folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/device_state.h"

namespace platform::detail {

// The host path of a device path (UTF-8), or nothing when the path would leave the
// storage folder (or there is none).
std::optional<std::string> HostPath(const std::string& storage, std::string_view devicePath);

// Opens target for writing (access O_WRONLY or O_RDWR) through a copy
// beside it, which *copy names; the copy holds the file's contents unless
// disposition empties it. Where no copy can be made the file itself is
// opened and *copy left empty. The descriptor, or -1 with errno set when
// the device's open would fail.
int OpenForWriting(const std::string& target, int access, DWORD disposition, std::string* copy);

// Closes the file; a copy takes the file's place unless a write to it
// failed. False when the copy could not be put in place (then the file is
// as it was).
bool CloseFile(FileObject& file);

// Closes every open file as CloseFile does, at the device's end.
void CloseAllFiles(DeviceState& state);

}  // namespace platform::detail
