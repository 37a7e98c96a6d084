// The count of basic blocks that the program's instrumented code has run on
// the calling host thread: the measure of the program's own work that the
// device's pace turns into device time (pace.h).
#pragma once

#include <cstdint>

namespace platform::detail {

// Blocks run so far on this host thread; only ever grows.
std::uint64_t BlocksRunOnThisThread();

}  // namespace platform::detail
