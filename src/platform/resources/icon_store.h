// Icons from the program's resources: an icon group ("#14": a header and
// 14-byte entries naming icon images by 16-bit id) and its images ("#3":
// DIBs of doubled height, colour rows then a 1-bit AND mask).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/device_state.h"

namespace platform::detail {

// The icon behind a handle.
const Icon* IconOf(DeviceState& state, HICON icon);

// Decodes one icon image to 0xAARRGGBB; nothing for malformed bytes or an
// unsupported depth (1, 4, 8, 24 and 32 bits are read).
std::optional<Icon> DecodeIconImage(const std::uint8_t* data, std::size_t size);

// The image id of the group's entry whose width is nearest `width`, or -1.
int PickGroupEntry(const std::uint8_t* group, std::size_t size, int width);

}  // namespace platform::detail
