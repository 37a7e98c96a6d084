// The device's pace: the program's own work takes device time, as the
// handheld's CPU and memory bus would take it.
//
// The program's libraries count the basic blocks they run and the bytes
// their block copies move (work_meter.h). At its next platform call a device
// thread pays for what it did since its last one, in cycles at the device's
// CPU clock: a price per block, and per byte by where the byte went. It pays
// by holding the one CPU that long (scheduler.h), so device time moves on,
// display refreshes fall between the steps of long work (a wipe sweeps
// instead of cutting), frames come as fast as their work allows, and a
// virtual-time run stays repeatable, since the same run counts the same
// blocks. Under the real clock the thread spends the same time in host time.
//
// The prices (pace_prices.h) are measured against a MIPS build of the same
// work (scripts/calibrate-pace.sh).
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/device_state.h"
#include "platform/kernel/pace_prices.h"

namespace platform::detail {

// Work shorter than this is carried over to a later call, so that short
// stretches of work do not each become a wait; a tenth of a tick keeps
// frame starts and the gaps between sound buffers true to the work.
inline constexpr std::uint64_t kPayQuantumUs = 100;

// Starts counting the calling thread's work from now.
void StartWorkCount(DeviceThread& thread);

// Makes the calling device thread pay for the work it did since its last
// platform call. Called by every platform call with the lock held on entry;
// the thread holds the CPU while it pays, unless a thread of higher
// priority takes it (scheduler.h).
void PayWork(DeviceState& state, std::unique_lock<std::mutex>& lock);

// Makes the calling device thread pay for work the device itself does on
// its behalf (GDI's writes to the screen), at the same CPU clock.
void PayCycles(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t cycles);

}  // namespace platform::detail
