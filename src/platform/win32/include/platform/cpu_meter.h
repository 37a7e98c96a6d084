// On desktop Windows the program's work takes the host's own time: nothing
// is counted.
#pragma once

#include <cstddef>
#include <cstdint>

inline void CountCycles(std::uint64_t) {}
inline void CountCopy(const void*, std::size_t) {}
inline void CountStores(const void*, std::size_t) {}
