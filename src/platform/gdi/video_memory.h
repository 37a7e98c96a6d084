// Where the screen's memory lives, in one of two forms chosen at build time:
// pages mapped at the chosen address of the process (native/video_memory.cpp)
// or a stretch of a browser page's linear memory (browser/video_memory.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/device_state.h"

namespace platform::detail {

// The unit video memory is mapped in.
std::size_t VideoPageBytes();

// Gives screen.memory (and screen.mirror, when mirror is not 0) their
// screen.mappedBytes, zeroed, at the address (kVideoHidden: anywhere).
// Throws std::runtime_error when the address cannot be had.
void MapVideoMemory(Screen& screen, std::uintptr_t address, std::uintptr_t mirror);
void UnmapVideoMemory(Screen& screen);

}  // namespace platform::detail
