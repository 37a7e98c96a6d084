// How the program tells the handheld's CPU model what its own work was. Not
// a call of the handheld's library: on the handheld the work simply took
// its time; here the device turns what the program reports into device time
// (kernel/pace.h), so the demo's tempo follows the work the program does,
// not the host or the compiler that built it.
//
// The program prices its own work whole (words/work_prices.h: cycles of
// the handheld's CPU for a wipe's pixel, a scene's frame, a mixed
// sample...), its copies within ordinary memory included. What it writes to
// the screen it reports as bytes, which the device prices by the display
// bus they cross, since that depends on the output and the depth.
#pragma once

#include <cstddef>
#include <cstdint>

// Cycles of the program's own code, since its last report.
void CountCycles(std::uint64_t cycles);

// Bytes moved by the C runtime's block copy (memcpy, memmove) to destination.
void CountCopy(const void* destination, std::size_t bytes);

// Bytes the program's own code stored one at a time at destination: its
// instructions are in its own cycles; into video memory each store also
// crosses the display bus.
void CountStores(const void* destination, std::size_t bytes);
