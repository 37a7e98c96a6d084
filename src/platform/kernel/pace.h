// The device's pace: the program's own work takes device time, as the
// handheld's CPU and memory bus would take it.
//
// The program reports its own work in cycles of the handheld's CPU, and the
// system counts its own (bytes written into video memory, platform calls,
// page-table walks, GDI's writes to the screen): work_meter.h. At its next
// platform call a device thread pays for what it did since its last one, at
// the device's CPU clock, by holding the one CPU that long (scheduler.h), so
// device time moves on, display refreshes fall between the steps of long
// work (a wipe sweeps instead of cutting), frames come as fast as their work
// allows, and a virtual-time run stays repeatable. Under the real clock the
// thread spends the same time in host time.
//
// Every price is a fixed figure (pace_prices.h, words/work_prices.h), derived
// from a MIPS build of the same work (scripts/calibrate-pace.sh), so every
// host and build pays the same for the same work.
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

// Makes the calling device thread pay for the call it makes now and the
// work it did since its last one. Called by every platform call with the
// lock held on entry; the thread holds the CPU while it pays, unless a
// thread of higher priority takes it (scheduler.h).
void PayCall(DeviceState& state, std::unique_lock<std::mutex>& lock);

// Makes the calling device thread pay for work the device itself does on
// its behalf (a call, GDI's writes to the screen), at the same CPU clock.
void PayCycles(DeviceState& state, std::unique_lock<std::mutex>& lock, std::uint64_t cycles);

}  // namespace platform::detail
